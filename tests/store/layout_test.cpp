// The file's layout as plain SQL sees it: run table, index, tuner tables, the first
// file, creating and dropping run databases, and names that look like SQL.
#include <sqlite3.h>

#include <algorithm>

#include "fixture.h"
#include "store/catalogue.h"
#include "store/error.h"
#include "store/runtable.h"
#include "store/testaccess.h"

namespace storetest {
namespace {

using store::Error;

// One expected field: its name and its declared type, both compared as exact text with what SQLite
// reports for the table.
struct Column {
    std::string name, type;
};

// The order counts as much as the content: entry i is compared with row i of the table's
// description and, in the first-file test, with cell i of a SELECT *. A field added here also
// changes the 38 that the run table test asserts.
const std::vector<Column> kRunColumns = {
    {"pressuremb", "TEXT"},  {"pressurehg", "TEXT"},  {"tempc", "TEXT"},
    {"tempf", "TEXT"},       {"humidity", "TEXT"},    {"wetbulbc", "TEXT"},
    {"wetbulbf", "TEXT"},    {"prevhcf", "TEXT"},     {"prevet", "TEXT"},
    {"prevts", "TEXT"},      {"oldrun", "TEXT"},      {"class", "TEXT"},
    {"tsratio", "TEXT"},     {"relalt", "TEXT"},      {"hcf", "TEXT"},
    {"predet", "TEXT"},      {"predts", "TEXT"},      {"tsused", "TEXT"},
    {"run", "SMALLINT"},     {"racedate", "DATE"},    {"lane", "TEXT"},
    {"reaction", "TEXT"},    {"sixty", "TEXT"},       {"threethirty", "TEXT"},
    {"sixsixty", "TEXT"},    {"sixsixtymph", "TEXT"}, {"thousand", "TEXT"},
    {"quarter", "TEXT"},     {"quartermph", "TEXT"},  {"comments", "LONGTEXT"},
    {"opt1", "SMALLINT"},    {"opt2", "SMALLINT"},    {"opt3", "SMALLINT"},
    {"option1", "SMALLINT"}, {"option2", "SMALLINT"}, {"option3", "SMALLINT"},
    {"tscalcd", "FLOAT"},    {"predcalcd", "FLOAT"},
};

// Gives one row per field in declared order, with the cells as name 0, type 1, required 2, default
// 3, key 4; the tests pick them by these positions. "notnull" is quoted because SQLite also knows
// NOTNULL as an operator.
std::vector<Row> tableInfo(const fs::path& file, const std::string& table) {
    // Table name as a string literal: test data only, no quotes inside.
    return query(file, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                           table + "') ORDER BY cid");
}

TEST_F(StoreTest, RunTableHasTheFieldsTypesDefaultAndRequiredRun) {
    // Makes a second table through the call for later run databases, so that it and "Runs" are
    // held to the same list.
    db_->createRunDatabase("Second", 0.0f, 0.2f);
    for (const char* table : {"Runs", "Second"}) {
        const auto info = tableInfo(file_, table);
        // Asserted, not just expected: the loop uses the row number as an index into kRunColumns,
        // and extra rows would read past its end.
        ASSERT_EQ(info.size(), 38u) << table;
        for (std::size_t i = 0; i < info.size(); ++i) {
            const auto& r = info[i];
            EXPECT_EQ(r[0], kRunColumns[i].name) << table << " field " << i;
            EXPECT_EQ(r[1], kRunColumns[i].type) << kRunColumns[i].name;
            const bool isRun = kRunColumns[i].name == "run";
            const bool isTsused = kRunColumns[i].name == "tsused";
            EXPECT_EQ(r[2], isRun ? "1" : "0") << "NOT NULL on " << kRunColumns[i].name;
            // SQLite reports a default as the SQL text of its expression, so the text 0 appears as
            // '0' with its quotes, and a field without a default as Null.
            EXPECT_EQ(r[3], isTsused ? std::optional<std::string>("'0'") : std::nullopt)
                << "default of " << kRunColumns[i].name;
            EXPECT_EQ(r[4], "0") << "no primary key";
        }
    }
}

TEST_F(StoreTest, RunIndexIsAscendingNonUniqueOverRunOnly) {
    db_->createRunDatabase("Second", 0.0f, 0.2f);
    for (const std::string table : {"Runs", "Second"}) {
        const auto list =
            sql("SELECT name, \"unique\", origin FROM pragma_index_list('" + table + "')");
        ASSERT_EQ(list.size(), 1u) << table;
        // Index names share one namespace with table names across the whole file, so the table's
        // name in front keeps the index of "Runs" apart from that of "Second".
        EXPECT_EQ(list[0][0], table + ".runind");
        EXPECT_EQ(list[0][1], "0");
        EXPECT_EQ(list[0][2], "c"); // made by CREATE INDEX, not a key
        const auto cols =
            sql("SELECT name, \"desc\" FROM pragma_index_xinfo('" + table + ".runind') WHERE key");
        ASSERT_EQ(cols.size(), 1u);
        EXPECT_EQ(cols[0][0], "run");
        EXPECT_EQ(cols[0][1], "0");
    }
}

TEST_F(StoreTest, DeclaredTypesKeepWhatIsWritten) {
    // Text and Memo must give back texts like "1.50" as typed, not as numbers.
    auto rs = openSet("Runs");
    // LONGTEXT and TEXT both get text affinity. With a numeric one, "1.50" would come back as 1.5
    // and "007" as 7.
    rs->setValue("comments", "1.50");
    rs->setValue("tsratio", "0.10");
    rs->setValue("quarter", "007");
    // DATE gets numeric affinity in SQLite, which turns texts that look like numbers into numbers.
    // "2024-06-01" does not look like one as a whole, so it stays text, as the typeof below shows.
    rs->setValue("racedate", "2024-06-01");
    rs->update();
    const auto rows = sql("SELECT typeof(comments), comments, typeof(tsratio), tsratio, "
                          "quarter, typeof(racedate), typeof(run), typeof(tscalcd) FROM Runs");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (Row{"text", "1.50", "text", "0.10", "007", "text", "integer", "real"}));
}

TEST_F(StoreTest, TunerTablesHoldTheirFieldsWithTextAndNumberTypes) {
    const std::vector<Column> ts = {
        {"pressuremb", "TEXT"}, {"pressurehg", "TEXT"},   {"tempc", "TEXT"},    {"tempf", "TEXT"},
        {"wetbulbc", "TEXT"},   {"wetbulbf", "TEXT"},     {"humidity", "TEXT"}, {"run", "TEXT"},
        {"racedate", "TEXT"},   {"hcf", "TEXT"},          {"quarter", "TEXT"},  {"tsused", "TEXT"},
        {"dbname", "TEXT"},     {"standardet", "DOUBLE"},
    };
    const std::vector<Column> pred = {
        {"pressuremb", "TEXT"}, {"pressurehg", "TEXT"},  {"tempc", "TEXT"},
        {"tempf", "TEXT"},      {"wetbulbc", "TEXT"},    {"wetbulbf", "TEXT"},
        {"humidity", "TEXT"},   {"run", "TEXT"},         {"racedate", "TEXT"},
        {"hcf", "TEXT"},        {"quarter", "TEXT"},     {"predet", "TEXT"},
        {"tsratio", "TEXT"},    {"predts", "TEXT"},      {"prevts", "TEXT"},
        {"prevet", "TEXT"},     {"prevhcf", "TEXT"},     {"class", "TEXT"},
        {"dbname", "TEXT"},     {"nostopet", "DOUBLE"},  {"quartlessindex", "DOUBLE"},
        {"gamma", "DOUBLE"},    {"newpredet", "DOUBLE"}, {"origlessrevised", "DOUBLE"},
    };
    // The pairs hold pointers to the two lists, so both have one type and no list is copied.
    for (const auto& [table, cols] : {std::pair{"tstuner", &ts}, std::pair{"predtuner", &pred}}) {
        const auto info = tableInfo(file_, table);
        ASSERT_EQ(info.size(), cols->size()) << table;
        for (std::size_t i = 0; i < info.size(); ++i) {
            EXPECT_EQ(info[i][0], (*cols)[i].name) << table;
            EXPECT_EQ(info[i][1], (*cols)[i].type) << table << "." << (*cols)[i].name;
            EXPECT_EQ(info[i][3], std::nullopt) << "no defaults in " << table;
        }
        EXPECT_TRUE(sql(std::string("SELECT * FROM ") + table).empty());
    }
}

TEST(FirstFile, CreateMakesTunerTablesAndRunsWithDefaultSeeds) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    bool created = false;
    auto db = store::Database::openOrCreate(file, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(db->listTables(), (std::vector<std::string>{"tstuner", "predtuner", "Runs"}));
    // Closes the store's connection, so the plain SQL below reads a finished file and not the
    // state of an open one.
    db.reset();

    EXPECT_EQ(query(file, "PRAGMA application_id"), (std::vector<Row>{{"1146246732"}}));
    EXPECT_EQ(query(file, "PRAGMA user_version"), (std::vector<Row>{{"1"}}));
    const auto rows = query(file, "SELECT * FROM Runs");
    ASSERT_EQ(rows.size(), 1u);
    // A field not named here must be Null in the first record. The "0.0" of tscalcd is how SQLite
    // writes a real number as text, while tsratio and tsused hold the text "0".
    for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
        const auto& name = kRunColumns[i].name;
        std::optional<std::string> expected;
        if (name == "run")
            expected = "1";
        else if (name == "tscalcd")
            expected = "0.0";
        else if (name == "tsratio" || name == "tsused")
            expected = "0";
        if (name == "predcalcd")
            continue; // checked exactly below
        EXPECT_EQ(rows[0][i], expected) << name;
    }
    // 0.2f is not 0.2: widened to a double it is about 0.200000002980232, and a cell read as text
    // would be rounded to about that. So the number is read as a double and compared with the
    // widened float.
    EXPECT_EQ(queryDouble(file, "SELECT predcalcd FROM Runs"), static_cast<double>(0.2f));
    EXPECT_EQ(query(file, "SELECT typeof(tscalcd), typeof(predcalcd) FROM Runs"),
              (std::vector<Row>{{"real", "real"}}));

    // Found again at the next start, not made afresh.
    const auto before = fileState(file);
    // `created` is still true from the first call, so the check below also shows that the call
    // sets it to false for a file it finds.
    db = store::Database::openOrCreate(file, created);
    EXPECT_FALSE(created);
    db.reset();
    // Compared inside EXPECT_TRUE because EXPECT_EQ on the bytes would print the whole file on a
    // failure.
    EXPECT_TRUE(fileState(file).bytes == before.bytes) << "the file changed";
}

TEST(FirstFile, CreateNeverOverwritesAndLeavesNothingOnFailure) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    store::Database::create(file).reset();
    const auto before = fileState(file);
    EXPECT_THROW(store::Database::create(file), Error);
    // Compares the modification time as well as the bytes, so writing the same content again would
    // count as a change too.
    EXPECT_EQ(fileState(file), before);

    // A first run database that cannot be made leaves no half-made file behind.
    const auto other = dir.path() / "other.mdb";
    EXPECT_THROW(store::Database::create(other, ""), Error);
    EXPECT_FALSE(fs::exists(other));
    // SQLite names a rollback journal after its database with "-journal" added. One left here
    // could be taken for the journal of a later file called other.mdb.
    EXPECT_FALSE(fs::exists(dir.path() / "other.mdb-journal"));
}

TEST_F(StoreTest, DurabilitySettingsAreRollbackJournalWithItsDeletionSynced) {
    // Asks the store's own connection, because synchronous belongs to a connection and another one
    // would answer with its own setting. db_ is looked up at each call, so after the reopening
    // below the lambda asks the new connection. The text is copied before the finalize, which ends
    // the life of SQLite's pointer.
    auto pragma = [&](const char* p) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(store::rawHandle(*db_), p, -1, &st, nullptr);
        sqlite3_step(st);
        std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "3"); // EXTRA: the folder synced after the commit
    // The synchronous setting is not kept in the file, so each opening has to set it anew; the
    // second pair of checks covers open() as the first covers the connection from SetUp.
    db_.reset();
    db_ = store::Database::open(file_);
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "3");
}

TEST_F(StoreTest, CreateRunDatabaseWritesTheFirstRecordFromTheSeeds) {
    // The first seed is stored twice, as the text of tsratio and as the number in tscalcd; the
    // second goes into predcalcd. Fields without a seed, such as lane, stay Null.
    db_->createRunDatabase("Club", 0.0123456f, 0.2726168f);
    const auto rows = sql("SELECT run, tsratio, tsused, lane FROM Club");
    EXPECT_EQ(rows, (std::vector<Row>{{"1", "0.0123456", "0", std::nullopt}}));
    EXPECT_EQ(queryDouble(file_, "SELECT tscalcd FROM Club"), static_cast<double>(0.0123456f));
    EXPECT_EQ(queryDouble(file_, "SELECT predcalcd FROM Club"), static_cast<double>(0.2726168f));
    // Exact comparison is sound here: a float widened to a double and narrowed again gives the
    // same float.
    const auto c = db_->firstRecordConstants("Club");
    EXPECT_EQ(c.tscalcd, 0.0123456f);
    EXPECT_EQ(c.predcalcd, 0.2726168f);
}

TEST_F(StoreTest, CreateRefusesBadNamesAndChangesNothing) {
    db_->createRunDatabase("Club", 0.0f, 0.2f);
    // A name to be refused and a piece of the message expected for it, so a refusal for the wrong
    // reason fails the test as well.
    struct Case {
        std::string name;
        std::string inMessage;
    };
    // The last name is built with its length, 3: from the bare literal the string would end at the
    // NUL and be "a", an ordinary name.
    const std::vector<Case> cases = {
        {"", "name"},
        {"Club", "already exists"},
        {"CLUB", "letter case"},
        {"club", "letter case"},
        {"tstuner", "reserved"},
        {"predtuner", "reserved"},
        {"MSysObjects", "reserved"},
        {"sqlite_mine", "reserved"},
        {"SQLITE_mine", "reserved"},
        {"Club.runind", "index"}, // the name the index of Club is stored under
        {std::string("a\0b", 3), "NUL"},
    };
    const auto before = fileState(file_);
    const auto tables = db_->listTables();
    for (const auto& c : cases) {
        try {
            db_->createRunDatabase(c.name, 0.0f, 0.2f);
            ADD_FAILURE() << "created " << c.name;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos)
                << c.name << ": " << e.what();
        }
        EXPECT_EQ(db_->listTables(), tables) << c.name;
    }
    EXPECT_TRUE(fileState(file_).bytes == before.bytes) << "the file changed";
}

// An authorizer that refuses inserts stands in for a first record that cannot be
// written after the table was made.
int refuseInserts(void*, int action, const char* table, const char*, const char*, const char*) {
    // Making a table also inserts into SQLite's schema table, so the refusal is tied to the name
    // "Half": the CREATE passes and the insert of the first record fails. The table argument is
    // null for some other actions, hence the test before it is made a string.
    return action == SQLITE_INSERT && table && std::string(table) == "Half" ? SQLITE_DENY
                                                                            : SQLITE_OK;
}

TEST_F(StoreTest, CreateRunDatabaseIsOneStep) {
    const auto before = fileState(file_);
    sqlite3_set_authorizer(store::rawHandle(*db_), refuseInserts, nullptr);
    EXPECT_THROW(db_->createRunDatabase("Half", 0.0f, 0.2f), Error);
    // The authorizer stays on the connection until it is replaced, so it is taken off before the
    // store is used further.
    sqlite3_set_authorizer(store::rawHandle(*db_), nullptr, nullptr);
    EXPECT_FALSE(db_->hasTable("Half"));
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_TRUE(fileState(file_).bytes == before.bytes) << "the file changed";

    // The same inside an open transaction: only the creation is undone.
    db_->begin();
    // Work already pending in the transaction. If the failed creation rolled back everything
    // instead of its own part, run 2 would be missing from the last check.
    addRuns("Runs", 2, 2);
    sqlite3_set_authorizer(store::rawHandle(*db_), refuseInserts, nullptr);
    EXPECT_THROW(db_->createRunDatabase("Half", 0.0f, 0.2f), Error);
    sqlite3_set_authorizer(store::rawHandle(*db_), nullptr, nullptr);
    EXPECT_TRUE(db_->inTransaction());
    db_->commit();
    EXPECT_FALSE(db_->hasTable("Half"));
    EXPECT_EQ(sql("SELECT run FROM Runs"), (std::vector<Row>{{"1"}, {"2"}}));
}

TEST_F(StoreTest, AddFirstRecordStandsAlone) {
    db_->createRunTable("Bare");
    EXPECT_TRUE(sql("SELECT * FROM Bare").empty());
    // A table without a record gives 0 and no error.
    EXPECT_EQ(db_->firstRecordConstants("Bare").tscalcd, 0.0f);
    db_->addFirstRecord("Bare", 0.05f, 0.3f);
    EXPECT_EQ(sql("SELECT run, tsratio, tsused FROM Bare"), (std::vector<Row>{{"1", "0.05", "0"}}));
    EXPECT_THROW(db_->addFirstRecord("Missing", 0.0f, 0.0f), Error);
}

TEST_F(StoreTest, FirstRecordConstantsReadZeroWhenMissing) {
    db_->createRunDatabase("Nulls", 0.5f, 0.25f);
    // Changed through another connection after the store wrote 0.5, so the 0 expected next must
    // come from the file and not from a remembered seed.
    execSql(file_, "UPDATE Nulls SET tscalcd = NULL");
    EXPECT_EQ(db_->firstRecordConstants("Nulls").tscalcd, 0.0f);
    EXPECT_EQ(db_->firstRecordConstants("Nulls").predcalcd, 0.25f);
    execSql(file_, "DELETE FROM Nulls");
    EXPECT_EQ(db_->firstRecordConstants("Nulls").predcalcd, 0.0f);
    // A table without the constants' fields also reads as 0; a table that does not exist, checked
    // last, is an error instead.
    execSql(file_, "CREATE TABLE Foreign1 (run SMALLINT)");
    EXPECT_EQ(db_->firstRecordConstants("Foreign1").tscalcd, 0.0f);
    EXPECT_THROW(db_->firstRecordConstants("Nowhere"), Error);
}

TEST_F(StoreTest, DropRemovesARunDatabaseAndItsIndex) {
    db_->createRunDatabase("Club", 0.0f, 0.2f);
    db_->dropTable("Club");
    EXPECT_FALSE(db_->hasTable("Club"));
    // An index row in sqlite_schema carries the name of its table in tbl_name, so an empty result
    // covers the table and its index together.
    EXPECT_TRUE(sql("SELECT name FROM sqlite_schema WHERE tbl_name = 'Club'").empty());
    // The name can be used again.
    db_->createRunDatabase("Club", 0.0f, 0.2f);
    EXPECT_TRUE(db_->hasTable("Club"));
}

TEST_F(StoreTest, DropIsRefusedForMissingOtherCaseTunerAndOpenTables) {
    db_->createRunDatabase("Club", 0.0f, 0.2f);
    const auto tables = db_->listTables();
    // SQLite itself ignores letter case in table names, so a plain DROP TABLE club would remove
    // "Club"; the store has to refuse on the exact name.
    for (const std::string name : {"Nowhere", "club", "CLUB", "tstuner", "predtuner", ""})
        EXPECT_THROW(db_->dropTable(name), Error) << name;

    auto rs = openSet("Club", true);
    EXPECT_THROW(db_->dropTable("Club"), Error);
    // A set opened under another letter case holds the same table.
    auto other = std::make_unique<store::RecordSet>(*db_);
    other->setSource("CLUB");
    other->reload();
    // Closes the first set so that the one opened as "CLUB" alone stands in the way. The refusal
    // that follows shows that open sets are matched without regard to letter case.
    rs->close();
    EXPECT_THROW(db_->dropTable("Club"), Error);
    // Destroying the set releases the table. The closed `rs` still exists, yet the drop below goes
    // through, so a closed set does not block it.
    other.reset();
    EXPECT_EQ(db_->listTables(), tables);
    db_->dropTable("Club");
    EXPECT_FALSE(db_->hasTable("Club"));
}

// Each name would upset some way of building SQL: quotes of both kinds, brackets, a keyword, a
// comment mark, a semicolon, outer spaces. They must differ from one another, and they also serve
// as field values below.
const std::vector<std::string> kHostileNames = {
    "x\"; DROP TABLE tstuner; --",
    "Robert'); DROP TABLE predtuner;--",
    "[Runs]",
    "a;b",
    "select",
    "\"quoted\"",
    "--",
    "O'Brien \"Fast\" [2]",
    "  spaced  ",
};

TEST_F(StoreTest, NamesThatLookLikeSqlAreStoredExactlyAndNothingElseChanges) {
    addRuns("Runs", 2, 3);
    const auto runsBefore = sql("SELECT * FROM Runs");
    std::vector<std::string> expected = db_->listTables();
    for (const auto& name : kHostileNames) {
        db_->createRunDatabase(name, 0.05f, 0.3f);
        expected.push_back(name);
        EXPECT_EQ(db_->listTables(), expected) << name;
    }
    // Plain SQL sees the names exactly as typed.
    std::vector<std::string> stored;
    // Rowid order is the order in which the tables were made, as none has been dropped yet, so it
    // can be compared with the list built up above.
    for (const auto& r : sql("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"))
        stored.push_back(*r[0]);
    EXPECT_EQ(stored, expected);

    // Values that look like SQL go in and come back as typed.
    const std::string value = "'); DELETE FROM \"Runs\"; DROP TABLE [tstuner]; --";
    for (const auto& name : kHostileNames) {
        store::RecordSet rs(*db_);
        rs.setReadOnly(false);
        const auto b = store::Catalogue::bind(rs, name);
        EXPECT_EQ(b.recordCount, 1) << name;
        EXPECT_EQ(b.tscalcd, 0.05f);
        // The table's own name is added to the value, so a text written to or read from the wrong
        // table would not match.
        rs.setValue("comments", value + name);
        rs.setValue("lane", name);
        rs.update();
        // The name must be matched as plain characters here. Read as a pattern, "[Runs]" would
        // mean one character out of R, u, n and s, and the stored lane, which begins with "[",
        // would not be found.
        rs.setSelection(name, {{"lane", name}});
        rs.reload();
        EXPECT_EQ(rs.recordCount(), 1) << name;
        EXPECT_EQ(rs.value("comments"), value + name);
    }
    sqlite3* raw = nullptr;
    // Kept in a variable because SQLite gets a pointer into it; the cast is needed as u8string()
    // holds char8_t.
    const std::u8string name = file_.u8string(); // SQLite takes UTF-8 on every system
    ASSERT_EQ(sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    for (const auto& name : kHostileNames) {
        sqlite3_stmt* st = nullptr;
        // On this connection the quoting alone stands between the name and the SQL, so the query
        // reaches the right table only if quoteIdentifier is right.
        const std::string q = store::quoteIdentifier(name);
        ASSERT_EQ(
            sqlite3_prepare_v2(raw, ("SELECT comments, run FROM " + q).c_str(), -1, &st, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                  value + name);
        EXPECT_EQ(sqlite3_column_int(st, 1), 1);
        // A statement stopped on a row keeps a read lock on the file, which would get in the way
        // of the drops below.
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(raw);

    EXPECT_EQ(sql("SELECT * FROM Runs"), runsBefore);
    EXPECT_TRUE(db_->hasTable("tstuner"));
    EXPECT_TRUE(db_->hasTable("predtuner"));

    for (const auto& name : kHostileNames)
        db_->dropTable(name);
    EXPECT_EQ(db_->listTables(), (std::vector<std::string>{"tstuner", "predtuner", "Runs"}));
    EXPECT_EQ(sql("SELECT * FROM Runs"), runsBefore);
}

TEST(QuoteIdentifier, DoublesEmbeddedQuotes) {
    EXPECT_EQ(store::quoteIdentifier("Runs"), "\"Runs\"");
    EXPECT_EQ(store::quoteIdentifier("a\"b"), "\"a\"\"b\"");
    // The result is the opening quote, the doubled inner quote, the rest "; --" as it was, and the
    // closing quote.
    EXPECT_EQ(store::quoteIdentifier("\"; --"), "\"\"\"; --\"");
    // SQLite reads SQL text up to the first NUL, so such a name would cut the statement off inside
    // the quotes; it is refused instead.
    EXPECT_THROW(store::quoteIdentifier(std::string("a\0b", 3)), Error);
}

} // namespace
} // namespace storetest
