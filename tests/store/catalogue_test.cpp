// The catalogue: which tables are run databases, in which order, and binding one.
#include "fixture.h"
#include "store/catalogue.h"
#include "store/error.h"
#include "store/runtable.h"

namespace storetest {
namespace {

using store::Catalogue;

TEST(CatalogueRule, OnlyTheExactNamesAreLeftOut) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"MSysACEs", false},          {"MSysModules", false},  {"MSysModules2", false},
        {"MSysObjects", false},       {"MSysQueries", false},  {"MSysRelationships", false},
        {"MSysAccessObjects", false}, {"tstuner", false},      {"predtuner", false},
        {"sqlite_sequence", false},   {"sqlite_stat1", false}, {"Runs", true},
        {"msysobjects", true},  // letter case counts
        {"MSysObjects2", true}, // near misses count as run databases
        {"xMSysACEs", true},          {"MSysModules3", true},  {"tstuner2", true},
        {"tstunerX", true},           {"Tstuner", true},       {"predtuner ", true},
        {" tstuner", true},           {"sqlite", true},        {"", true},
    };
    for (const auto& [name, run] : cases)
        EXPECT_EQ(store::isRunDatabase(name), run) << "'" << name << "'";
}

TEST_F(StoreTest, CatalogueListsRunDatabasesInCreationOrder) {
    for (const char* name : {"Zeta", "alpha", "tstuner2", "xMSysObjectsx", "predtunerX"})
        db_->createRunDatabase(name, 0.0f, 0.2f);
    // Tables made outside the store: system-named ones and SQLite's own stay out.
    execSql(file_, "CREATE TABLE MSysObjects (x); CREATE TABLE MSysACEs (x);"
                   "CREATE TABLE msysqueries (run SMALLINT); ANALYZE;");

    auto tables = db_->listTables();
    EXPECT_EQ(tables,
              (std::vector<std::string>{"tstuner", "predtuner", "Runs", "Zeta", "alpha", "tstuner2",
                                        "xMSysObjectsx", "predtunerX", "MSysObjects", "MSysACEs",
                                        "msysqueries", "sqlite_stat1"}));
    Catalogue cat(*db_);
    cat.load();
    const std::vector<std::string> expected = {
        "Runs", "Zeta", "alpha", "tstuner2", "xMSysObjectsx", "predtunerX", "msysqueries"};
    EXPECT_EQ(cat.names(), expected);

    // A new run database goes last; after a drop the rebuild closes the gap.
    db_->createRunDatabase("Omega", 0.0f, 0.2f);
    cat.addEntry("Omega");
    db_->dropTable("Zeta");
    auto afterDrop = expected;
    afterDrop.erase(afterDrop.begin() + 1);
    afterDrop.push_back("Omega");
    cat.rebuild();
    EXPECT_EQ(cat.names(), afterDrop);
    EXPECT_EQ(db_->runDatabases(), afterDrop);
}

TEST_F(StoreTest, BindReadsConstantsShowsTheLastRunAndCounts) {
    db_->createRunDatabase("Club", 0.05f, 0.2726168f);
    addRuns("Club", 2, 7);
    for (bool readOnly : {true, false}) {
        store::RecordSet rs(*db_);
        rs.setReadOnly(readOnly);
        const auto b = Catalogue::bind(rs, "Club");
        EXPECT_EQ(b.tscalcd, 0.05f);
        EXPECT_EQ(b.predcalcd, 0.2726168f);
        EXPECT_EQ(b.recordCount, 7);
        EXPECT_EQ(currentRun(rs), 7);
        EXPECT_EQ(rs.isReadOnly(), readOnly);
        EXPECT_EQ(rs.table(), "Club");

        // Binding another one on the same set switches it.
        const auto other = Catalogue::bind(rs, "Runs");
        EXPECT_EQ(other.tscalcd, 0.0f);
        EXPECT_EQ(other.predcalcd, 0.2f);
        EXPECT_EQ(other.recordCount, 1);
        EXPECT_EQ(currentRun(rs), 1);
    }
}

TEST_F(StoreTest, BindNeverFailsForAnEmptyRunDatabaseOrMissingConstants) {
    db_->createRunTable("Empty");
    db_->createRunDatabase("NoConstants", 0.5f, 0.5f);
    execSql(file_, "UPDATE NoConstants SET tscalcd = NULL, predcalcd = NULL;");
    struct Case {
        std::string name;
        int count;
        int lastRun;
    };
    for (const auto& c : std::vector<Case>{{"Empty", 0, -1}, {"NoConstants", 1, 1}}) {
        store::RecordSet rs(*db_);
        Catalogue::Binding b;
        ASSERT_NO_THROW(b = Catalogue::bind(rs, c.name)) << c.name;
        EXPECT_EQ(b.tscalcd, 0.0f) << c.name;
        EXPECT_EQ(b.predcalcd, 0.0f) << c.name;
        EXPECT_EQ(b.recordCount, c.count) << c.name;
        EXPECT_EQ(currentRun(rs), c.lastRun) << c.name;
    }
    store::RecordSet rs(*db_);
    EXPECT_THROW(Catalogue::bind(rs, "Nowhere"), store::Error);
}

// A bind that fails (the run database has gone meanwhile) leaves the set exactly as
// it was: on its old table, with its rows, and later reloads still work.
TEST_F(StoreTest, FailedBindLeavesTheSetOnWhatItHad) {
    db_->createRunDatabase("Gone", 0.5f, 0.5f);
    addRuns("Runs", 2, 4);
    store::RecordSet rs(*db_);
    Catalogue::bind(rs, "Runs");
    db_->dropTable("Gone");
    EXPECT_THROW(Catalogue::bind(rs, "Gone"), store::Error);
    EXPECT_EQ(rs.table(), "Runs");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(currentRun(rs), 4);
    ASSERT_NO_THROW(rs.reload());
    EXPECT_EQ(rs.table(), "Runs");
    EXPECT_EQ(rs.recordCount(), 4);
}

// The run layout made in plain SQL, `change` applied to the field `field`:
// "drop" leaves it out, any other text is the type it is declared with.
std::string runTableSql(const std::string& table, const std::string& field,
                        const std::string& change) {
    std::string sql = "CREATE TABLE \"" + table + "\" (";
    bool first = true;
    for (const auto& f : store::runFields()) {
        if (f.name == field && change == "drop")
            continue;
        sql += first ? "" : ", ";
        first = false;
        sql += std::string(f.name) + " " +
               (f.name == field ? change : std::string(store::sqlType(f.type)));
    }
    return sql + ")";
}

// A run table lacking a field of the run layout, or holding one under a type of
// another family, is refused at the bind with a message naming it and what it lacks;
// the set stays where it was. A field of the same family under another type name, or
// in other letter case, is sound.
TEST_F(StoreTest, BindRefusesADamagedRunTable) {
    struct Case {
        std::string field, change, fault; // fault empty: the table is sound
    };
    const std::vector<Case> cases = {
        {"quarter", "drop", "it has no field 'quarter'"},
        {"run", "drop", "it has no field 'run'"},
        {"predcalcd", "drop", "it has no field 'predcalcd'"},
        {"run", "TEXT", "its field 'run' does not hold a whole number"},
        {"racedate", "SMALLINT", "its field 'racedate' does not hold a date"},
        {"tscalcd", "TEXT", "its field 'tscalcd' does not hold a number"},
        {"comments", "FLOAT", "its field 'comments' does not hold text"},
        {"comments", "TEXT", ""},
        {"tscalcd", "DOUBLE", ""},
        {"opt1", "INTEGER", ""},
        {"QUARTER", "TEXT", ""},
    };
    addRuns("Runs", 2, 3);
    store::RecordSet rs(*db_);
    Catalogue::bind(rs, "Runs");
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = std::string(1, 'T').append(std::to_string(i++));
        execSql(file_, runTableSql(name, c.field, c.change));
        EXPECT_EQ(Catalogue::layoutFault(*db_, name), c.fault) << name;
        if (c.fault.empty()) {
            EXPECT_NO_THROW(Catalogue::bind(rs, name)) << name;
            Catalogue::bind(rs, "Runs");
            continue;
        }
        try {
            Catalogue::bind(rs, name);
            ADD_FAILURE() << name << " was bound";
        } catch (const store::DamagedError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The run database '" + name + "' is damaged: " + c.fault +
                          ". Its runs cannot be shown or changed; the other run databases can "
                          "be used.");
        }
        EXPECT_EQ(rs.table(), "Runs");
        EXPECT_EQ(rs.recordCount(), 3);
    }
    // The table made by the store is sound.
    EXPECT_EQ(Catalogue::layoutFault(*db_, "Runs"), "");
}

// One reading of a stored Single: the catalogue's bind and the file's first-record
// constants agree on every stored form, a number past single precision included.
TEST_F(StoreTest, BindAndFirstRecordConstantsReadASingleAlike) {
    struct Case {
        const char* stored;
        float expected;
    };
    for (const auto& c : std::vector<Case>{{"0.25", 0.25f},
                                           {"'0.25'", 0.25f},
                                           {"1e39", 0.0f},
                                           {"-1e300", 0.0f},
                                           {"'1e39'", 0.0f},
                                           {"3.4028235e38", 3.4028235e38f},
                                           {"'x'", 0.0f},
                                           {"NULL", 0.0f}}) {
        execSql(file_, std::string("UPDATE Runs SET tscalcd = ") + c.stored);
        store::RecordSet rs(*db_);
        const auto bound = Catalogue::bind(rs, "Runs");
        EXPECT_EQ(bound.tscalcd, c.expected) << c.stored;
        EXPECT_EQ(db_->firstRecordConstants("Runs").tscalcd, c.expected) << c.stored;
    }
}

} // namespace
} // namespace storetest
