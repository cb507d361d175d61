// The layout version of a file and the steps that bring an older one up to date: a file
// that needs no step is never written by opening it, a racer's file of version 0 is
// taken as version 1, and the steps a file needs go in whole or not at all.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "store/error.h"
#include "store/schema.h"
#include "store/testaccess.h"

using namespace storetest;

namespace {

class SchemaTest : public StoreTest {
protected:
    // Reopens the file, with the store's own handle closed first.
    void reopen() {
        db_.reset();
        db_ = store::Database::open(file_);
    }
    std::string version() { return *sql("PRAGMA user_version")[0][0]; }
    bool hasTable(const std::string& name) {
        return !sql("SELECT name FROM sqlite_schema WHERE name = '" + name + "'").empty();
    }
};

void addReadings(store::Database& db) {
    store::rawExec(db, "CREATE TABLE readings (at TEXT, pressuremb REAL)");
}
void addNotes(store::Database& db) {
    store::rawExec(db, "CREATE TABLE notes (note TEXT)");
}
void refuse(store::Database& db) {
    store::rawExec(db, "CREATE TABLE readings (duplicate)"); // the first step made it already
}

const store::SchemaStep kTwoSteps[] = {{1, "the readings", &addReadings},
                                       {2, "the notes", &addNotes}};

TEST_F(SchemaTest, OpeningAFileThatNeedsNoStepLeavesItUntouched) {
    // As the program writes it (1) and as an older tool left it (0).
    for (const char* v : {"1", "0"}) {
        db_.reset();
        execSql(file_, std::string("PRAGMA user_version = ") + v);
        const FileState before = fileState(file_);
        db_ = store::Database::open(file_);
        EXPECT_EQ(store::schemaVersion(*db_), 1) << v;
        db_.reset();
        EXPECT_EQ(fileState(file_), before) << "version " << v << " is not rewritten";
    }
}

TEST_F(SchemaTest, StepsBringAFileUpInOrderAndWriteTheVersion) {
    struct Case {
        const char* stored;
        bool readings, notes;
        const char* after;
    };
    const Case cases[] = {
        {"0", true, true, "3"}, // a version-0 file has version 1's layout
        {"1", true, true, "3"},
        {"2", false, true, "3"},
        {"3", false, false, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Set on the open file: the program refuses to open one newer than itself.
        store::rawExec(*db_, "DROP TABLE IF EXISTS readings");
        store::rawExec(*db_, "DROP TABLE IF EXISTS notes");
        store::rawExec(*db_, "PRAGMA user_version = " + std::string(c.stored));
        store::upgradeSchema(*db_, kTwoSteps);
        EXPECT_EQ(hasTable("readings"), c.readings);
        EXPECT_EQ(hasTable("notes"), c.notes);
        EXPECT_EQ(version(), c.after);
    }
}

TEST_F(SchemaTest, AFailedStepLeavesTheFileAsItWas) {
    const store::SchemaStep failing[] = {{1, "the readings", &addReadings},
                                         {2, "the second readings", &refuse}};
    try {
        store::upgradeSchema(*db_, failing);
        FAIL() << "the second step fails";
    } catch (const store::Error& e) {
        EXPECT_NE(std::string(e.what()).find("the second readings"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(hasTable("readings")) << "the first step went with it";
    EXPECT_EQ(version(), "1");
    reopen(); // and the file still opens as before
    EXPECT_EQ(store::schemaVersion(*db_), 1);
}

TEST_F(SchemaTest, TheProgramsOwnStepsEndAtItsVersion) {
    int version = 1;
    for (const auto& s : store::schemaSteps()) {
        EXPECT_EQ(s.from, version) << "one step per version, in order";
        ++version;
    }
    // A version may bring a tuner table alone.
    for (const auto& t : store::kTunerTables)
        version = std::max(version, t.since);
    EXPECT_EQ(version, store::kSchemaVersion);
}

constexpr std::array<std::string_view, 2> kLaterFields = {"run", "dbname"};
constexpr store::TunerTable kLater{"latertuner", kLaterFields, {}, "tscalcd", 3};

TEST_F(SchemaTest, ATunerTableOfALaterVersionIsMadeAsTheFilePassesIt) {
    std::vector<store::TunerTable> tuners(store::kTunerTables.begin(), store::kTunerTables.end());
    tuners.push_back(kLater);
    store::upgradeSchema(*db_, kTwoSteps, tuners);
    EXPECT_TRUE(hasTable("readings"));
    EXPECT_TRUE(hasTable("latertuner"));
    EXPECT_EQ(sql("SELECT group_concat(name, ' ') FROM pragma_table_info('latertuner')")[0][0],
              "run dbname");
    EXPECT_EQ(version(), "3");
    EXPECT_EQ(db_->runDatabases(), (std::vector<std::string>{"Runs", "readings", "notes"}))
        << "the steps' tables are the catalogue's, the tuner's is not";
    // A file that has it already is not written.
    const FileState before = fileState(file_);
    store::upgradeSchema(*db_, kTwoSteps, tuners);
    EXPECT_EQ(fileState(file_), before);
}

} // namespace
