// What a start or an edit meets in the field: a program killed while it makes the
// first file, a change cut short in a file that is not ours, another program holding
// the file locked or reading it while the edit is saved.
#include <chrono>
#include <random>

#include <thread>

#include <sqlite3.h>

#include "childprocess.h"
#include "fixture.h"
#include "store/error.h"
#include "store/paths.h"

namespace storetest {
namespace {

using Clock = std::chrono::steady_clock;

// A second connection of another program, holding the file as told.
class OtherProgram {
public:
    OtherProgram(const fs::path& file, const char* sql) {
        EXPECT_EQ(sqlite3_open(store::utf8Path(file).c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    ~OtherProgram() { release(); }
    void release() {
        if (!db_)
            return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Kills a first start at random points of making the file: every next start comes
// up, on a complete file (made by the killed start or by itself).
TEST(FirstStart, KilledAnywhereTheNextStartComesUpOnACompleteFile) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    const auto ready = dir.path() / "ready";
    const auto t0 = Clock::now();
    store::Database::create(dir.path() / "timing.mdb").reset();
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    std::mt19937 gen(17);
    std::uniform_int_distribution<long> delay(0, span + span / 2);
    int killedDuring = 0;
    for (int round = 0; round < 30; ++round) {
        std::error_code ec;
        fs::remove(file, ec);
        fs::remove(ready, ec);
        ChildProcess child({kMakeFirstFile, store::utf8Path(file), store::utf8Path(ready)});
        // The delay counts from the child's start of the making, not from its launch.
        const auto launched = Clock::now();
        while (!fs::exists(ready) && Clock::now() - launched < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        ASSERT_TRUE(fs::exists(ready)) << "the child never began";
        std::this_thread::sleep_for(std::chrono::microseconds(delay(gen)));
        child.kill();
        killedDuring += child.waitKilled() ? 1 : 0;

        bool created = false;
        std::unique_ptr<store::Database> db;
        ASSERT_NO_THROW(db = store::Database::openOrCreate(file, created)) << "round " << round;
        EXPECT_EQ(db->runDatabases(), (std::vector<std::string>{"Runs"}));
        db.reset();
        EXPECT_EQ(query(file, "SELECT run, tsused FROM Runs"), (std::vector<Row>{{"1", "0"}}));
        EXPECT_EQ(query(file, "PRAGMA integrity_check"), (std::vector<Row>{{"ok"}}));
    }
    EXPECT_GT(killedDuring, 5) << "too few starts were cut off to show anything";
}

// A foreign file with a change cut short: SQLite must roll it back before anything
// can be read. The racer is told so, never that the file was left unchanged.
TEST(StartCheck, RecoveredJournalIsNeverCalledUnchanged) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    execSql(file, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('kept');");
    ChildProcess child({kCutJournal, store::utf8Path(file)});
    ASSERT_TRUE(child.waitKilled());
    ASSERT_TRUE(fs::exists(dir.path() / "drvldbse.mdb-journal")) << "no change was cut off";
    try {
        store::Database::open(file);
        FAIL() << "a foreign file was accepted";
    } catch (const store::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The database file " + std::string("'") + store::utf8Path(file) +
                      "' is not a Dravlin database: it has no table 'tstuner'. SQLite rolled "
                      "back an unfinished change recorded in its journal when opening it; "
                      "nothing else was changed.");
    }
    EXPECT_EQ(query(file, "SELECT t FROM notes"), (std::vector<Row>{{"kept"}}));
}

// The check of a good file only reads it: not a byte changes, not even its time.
TEST(StartCheck, OpeningAGoodFileWritesNothingBeforeItIsUsed) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    store::Database::create(file).reset();
    const auto before = fileState(file);
    std::unique_ptr<store::Database> db;
    ASSERT_NO_THROW(db = store::Database::open(file));
    db.reset();
    EXPECT_EQ(fileState(file), before);
}

// Another program holding the file locked at start: wait briefly, then say so; the
// file is neither called unreadable nor changed, and once free it opens.
TEST(StartCheck, FileLockedByAnotherProgramIsNamedAsSuch) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    store::Database::create(file).reset();
    const auto before = fileState(file);
    OtherProgram other(file, "BEGIN EXCLUSIVE");
    try {
        store::Database::open(file);
        FAIL() << "a locked file was opened";
    } catch (const store::BusyError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The database file '" + store::utf8Path(file) +
                      "' is in use by another program. Close that program, then start Dravlin "
                      "again. It was left unchanged.");
    }
    other.release();
    EXPECT_EQ(fileState(file), before);
    EXPECT_NO_THROW(store::Database::open(file));
}

// A reader holding the file at the commit of the edit transaction: the commit can be
// tried again, and nothing of the edit is lost meanwhile.
TEST_F(StoreTest, BusyCommitKeepsTheTransactionForTheNextTry) {
    addRuns("Runs", 2, 3);
    auto rs = openSet("Runs");
    db_->begin();
    rs->moveLast();
    rs->setValue("quarter", "9.99");
    rs->update();
    {
        OtherProgram reader(file_, "BEGIN; SELECT count(*) FROM Runs;");
        EXPECT_THROW(db_->commit(), store::BusyError);
        EXPECT_TRUE(db_->inTransaction());
        EXPECT_EQ(rs->value("quarter"), "9.99");
    }
    ASSERT_NO_THROW(db_->commit());
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 3"), (std::vector<Row>{{"9.99"}}));
}

} // namespace
} // namespace storetest
