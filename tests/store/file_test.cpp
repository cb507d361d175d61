// Opening a file that is not a usable Dravlin database: a clear error naming the
// file, and the file left exactly as it was.
#include <fstream>
#include <functional>
#include <random>

#include "fixture.h"
#include "store/csv.h"
#include "store/error.h"
#include "store/paths.h"

namespace storetest {
namespace {

using namespace std::chrono_literals;

// Replaces any earlier content, and empty bytes still make a file of length zero. Binary mode
// keeps the bytes exact, and the stream closes on return, so the file is complete for the next
// step.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// The fixed seed gives the same bytes in each run and on each platform, so a failure can be
// repeated.
std::string randomBytes(std::size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

// Tuner tables and one run table, as plain SQL would make them by hand.
const std::string kOurTables =
    "CREATE TABLE tstuner (pressuremb TEXT, pressurehg TEXT, tempc TEXT, tempf TEXT, "
    "wetbulbc TEXT, wetbulbf TEXT, humidity TEXT, run TEXT, racedate TEXT, hcf TEXT, "
    "quarter TEXT, tsused TEXT, dbname TEXT, standardet DOUBLE);"
    "CREATE TABLE predtuner (pressuremb TEXT, pressurehg TEXT, tempc TEXT, tempf TEXT, "
    "wetbulbc TEXT, wetbulbf TEXT, humidity TEXT, run TEXT, racedate TEXT, hcf TEXT, "
    "quarter TEXT, predet TEXT, tsratio TEXT, predts TEXT, prevts TEXT, prevet TEXT, "
    "prevhcf TEXT, class TEXT, dbname TEXT, nostopet DOUBLE, quartlessindex DOUBLE, "
    "gamma DOUBLE, newpredet DOUBLE, origlessrevised DOUBLE);";

// One unusable file: make builds it at a path where nothing exists yet, and inMessage is the part
// of the error text that tells this reason from the others.
struct BadFile {
    std::string label;
    std::function<void(const fs::path&)> make;
    std::string inMessage;
};

std::vector<BadFile> badFiles() {
    return {
        {"random bytes", [](const fs::path& f) { writeBytes(f, randomBytes(4096)); },
         "not a SQLite database"},
        {"old binary database",
         [](const fs::path& f) {
             // The length is given because the literal holds zero bytes: 4 bytes, 15 letters and
             // spaces, and a closing zero make 20. Without it the string would end at the first
             // byte and be empty. With the random part the file has 2048 bytes.
             writeBytes(f, std::string("\0\1\0\0Standard Jet DB\0", 20) + randomBytes(2028));
         },
         "not a SQLite database"},
        {"empty file", [](const fs::path& f) { writeBytes(f, ""); }, "empty"},
        {"short file", [](const fs::path& f) { writeBytes(f, "SQLite"); }, "not a SQLite database"},
        {"damaged SQLite file",
         [](const fs::path& f) {
             // The 16 bytes, closing zero included, are a valid SQLite signature, so the file
             // passes for a database until the random rest is read. That is why the expected
             // reason differs from that of plain random bytes.
             writeBytes(f, std::string("SQLite format 3\0", 16) + randomBytes(8192));
         },
         "cannot be read"},
        {"another program's application id",
         [](const fs::path& f) {
             // The tables are complete here, so the application id alone can be the reason for
             // refusal.
             execSql(f, kOurTables + "CREATE TABLE Runs (run SMALLINT);"
                                     "PRAGMA application_id = 305419896;");
         },
         "another program"},
        {"another program's tables",
         [](const fs::path& f) { execSql(f, "CREATE TABLE customers (id INTEGER, name TEXT)"); },
         "no table 'tstuner'"},
        {"no predtuner",
         [](const fs::path& f) {
             // Making both tuner tables and dropping one leaves a file that lacks nothing else, so
             // the message must name predtuner.
             execSql(f, kOurTables + "DROP TABLE predtuner; CREATE TABLE Runs (run SMALLINT);");
         },
         "no table 'predtuner'"},
        {"tuner name in another letter case",
         [](const fs::path& f) {
             // The first match is the name in CREATE TABLE, and both names have 7 letters. SQLite
             // itself ignores letter case in table names, so a query on tstuner would work; the
             // refusal needs an exact comparison of names.
             std::string tables = kOurTables;
             tables.replace(tables.find("tstuner"), 7, "TsTuner");
             execSql(f, tables + "CREATE TABLE Runs (run SMALLINT);");
         },
         "no table 'tstuner'"},
        {"tuner table lacking a field",
         [](const fs::path& f) {
             execSql(f, kOurTables + "ALTER TABLE predtuner DROP COLUMN gamma;"
                                     "CREATE TABLE Runs (run SMALLINT);");
         },
         "no field 'gamma'"},
        {"no run database",
         [](const fs::path& f) { execSql(f, kOurTables + "CREATE TABLE MSysObjects (x);"); },
         "no run database"},
        {"newer layout",
         [](const fs::path& f) {
             // This application id must get past the check that refuses another program's file, so
             // that the layout number 2 is what the error is about.
             execSql(f, kOurTables + "CREATE TABLE Runs (run SMALLINT);"
                                     "PRAGMA application_id = 1146246732;"
                                     "PRAGMA user_version = 2;");
         },
         "newer version"},
    };
}

// Makes each bad file in a fresh folder, tries both ways of opening it, and checks the error text,
// the file's state and the folder's content afterwards.
TEST(BadFile, RefusedWithTheReasonAndLeftUnchanged) {
    for (const auto& c : badFiles()) {
        TempDir dir;
        const auto file = dir.path() / "drvldbse.mdb";
        c.make(file);
        // An old time stamp, so that any write would show.
        fs::last_write_time(file, fs::last_write_time(file) - 24h);
        // Taken after the time stamp is set back, since the stamp is part of the state compared
        // below.
        const auto before = fileState(file);

        // The first round uses open, the second openOrCreate. The second must refuse as well: a
        // file that exists, even an empty one, is not to be replaced by a new database.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                bool created = false;
                if (attempt == 0)
                    store::Database::open(file);
                else
                    store::Database::openOrCreate(file, created);
                ADD_FAILURE() << c.label << ": opened";
            } catch (const store::Error& e) {
                const std::string msg = e.what();
                // The message has to hold the full path in UTF-8, so the user can tell which file
                // was refused.
                EXPECT_NE(msg.find(store::utf8Path(file)), std::string::npos)
                    << c.label << ": " << msg;
                EXPECT_NE(msg.find(c.inMessage), std::string::npos) << c.label << ": " << msg;
            }
        }
        EXPECT_EQ(fileState(file), before) << c.label;
        std::vector<fs::path> left;
        for (const auto& e : fs::directory_iterator(dir.path()))
            left.push_back(e.path().filename());
        // A journal or any other file that SQLite leaves next to the database would make this list
        // longer than one name.
        EXPECT_EQ(left, std::vector<fs::path>{"drvldbse.mdb"}) << c.label << ": no journal";
    }
}

// SQLite can create a missing file while opening it, so the test checks both the error and that no
// file has appeared.
TEST(BadFile, MissingFileIsNotMadeByOpen) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    try {
        store::Database::open(file);
        ADD_FAILURE() << "opened";
    } catch (const store::Error& e) {
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(file));
}

// A folder under the database's name must be refused by both calls, and it must stay an empty
// folder.
TEST(BadFile, FolderInPlaceOfTheFile) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    fs::create_directory(file);
    bool created = false;
    EXPECT_THROW(store::Database::open(file), store::Error);
    EXPECT_THROW(store::Database::openOrCreate(file, created), store::Error);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::is_empty(file));
}

TEST(GoodFile, HandMadeFileWithoutApplicationIdOpens) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    execSql(file, kOurTables + "CREATE TABLE Runs (run SMALLINT);");
    const auto before = fileState(file);
    auto db = store::Database::open(file);
    EXPECT_EQ(db->runDatabases(), std::vector<std::string>{"Runs"});
    // Closes the database before the comparison, so that anything written on closing would show
    // too.
    db.reset();
    // Compares the bytes only, not the time stamp. EXPECT_TRUE keeps a failure from printing the
    // whole file.
    EXPECT_TRUE(fileState(file).bytes == before.bytes) << "the file changed";
}

// A new file that cannot be made says why from what the file system tells for
// sure, never from errno (which iostreams and fopen do not promise to set: the
// message could read "Success").
TEST(NewFile, RefusedWithAReasonThatHolds) {
    TempDir dir;
    // Serves as the parent in the second case, where the path runs through a file instead of a
    // folder.
    writeBytes(dir.path() / "plain", "a file, not a folder");
    const struct {
        std::string label;
        fs::path file;
        std::string says;
    } cases[] = {
        {"missing folder", dir.path() / "gone" / "drvldbse.mdb",
         "cannot be created: the folder '" + store::utf8Path(dir.path() / "gone") +
             "' does not exist."},
        {"file for a folder", dir.path() / "plain" / "drvldbse.mdb",
         "cannot be created: '" + store::utf8Path(dir.path() / "plain") + "' is not a folder."},
    };
    for (const auto& c : cases) {
        try {
            store::Database::create(c.file);
            ADD_FAILURE() << c.label << ": made";
        } catch (const store::Error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.says), std::string::npos) << c.label << ": " << msg;
            EXPECT_EQ(msg.find("Success"), std::string::npos) << c.label << ": " << msg;
        }
        // A path below a plain file counts as not existing, so this check works for both cases
        // without throwing.
        EXPECT_FALSE(fs::exists(c.file)) << c.label;
    }
}

// A file's own column defaults are its text, not ours: a new record shows and stores
// the program's run layout defaults, and nothing the file declares is evaluated (a
// default that overflows would make every Add fail, a huge blob fill the memory).
TEST(ForeignDefaults, NewRecordTakesTheProgramsDefaultsNotTheFiles) {
    // In the first default, -9223372036854775807 - 1 is the smallest 64-bit integer; its absolute
    // value does not fit, so SQLite raises an error whenever the expression is evaluated.
    const std::vector<std::pair<std::string, std::string>> declared = {
        {"overflow", "(abs(-9223372036854775807 - 1))"},
        {"huge blob", "(zeroblob(2000000000))"},
        {"plain text", "'from the file'"},
    };
    for (const auto& [label, expression] : declared) {
        SCOPED_TRACE(label);
        TempDir dir;
        const auto file = dir.path() / "drvldbse.mdb";
        std::string columns;
        // Builds the table from the program's own field list, so it has each run field with its
        // type; three of the columns also get the foreign default.
        for (const auto& f : store::runFields()) {
            if (!columns.empty())
                columns += ", ";
            columns.append("\"").append(f.name).append("\" ").append(store::sqlType(f.type));
            if (f.name == "tsused" || f.name == "comments" || f.name == "lane")
                columns.append(" DEFAULT ").append(expression);
        }
        // The INSERT names all three columns that have a foreign default, so SQLite does not
        // evaluate the defaults while the file is being made.
        execSql(
            file,
            kOurTables + "CREATE TABLE Runs (" + columns +
                "); INSERT INTO Runs (run, tsused, lane, comments) VALUES (1, '0', 'L', NULL);");
        auto db = store::Database::open(file);
        store::RecordSet rs(*db);
        rs.setSource("Runs");
        rs.setReadOnly(false);
        ASSERT_NO_THROW(rs.reload());
        // The values are checked before update() as well, because the new record must show the
        // right defaults while it is still unsaved. With the plain text case, a default taken from
        // the file would appear here as 'from the file'.
        rs.addNew();
        EXPECT_EQ(rs.value("tsused"), std::optional<std::string>("0"));
        EXPECT_EQ(rs.value("comments"), std::nullopt);
        EXPECT_EQ(rs.value("lane"), std::nullopt);
        rs.setValue("run", "2");
        ASSERT_NO_THROW(rs.update());
        // Reads the stored row through a separate connection, so the check does not depend on what
        // the record set holds in memory. Both nullopt values stand for NULL, not for empty text.
        EXPECT_EQ(query(file, "SELECT tsused, comments, lane FROM Runs WHERE run = 2"),
                  (std::vector<Row>{{"0", std::nullopt, std::nullopt}}));
        // Runs from a CSV file without those columns take the same defaults.
        const auto csv = dir.path() / "runs.csv";
        // Only run and quarter are given, so the other columns of run 3 have to be filled by the
        // import itself.
        writeBytes(csv, "run,quarter\n3,10.3\n");
        ASSERT_NO_THROW(store::importRunsCsv(*db, "Runs", csv, {}));
        EXPECT_EQ(query(file, "SELECT tsused, comments, lane FROM Runs WHERE run = 3"),
                  (std::vector<Row>{{"0", std::nullopt, std::nullopt}}));
    }
}

} // namespace
} // namespace storetest
