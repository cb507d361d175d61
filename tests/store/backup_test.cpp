// Back-up and restore of the database file, and deleting a run database with the
// tuners fed from it: each checked with plain SQL on the files.
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include <sqlite3.h>

#include "faultvfs.h"
#include "fixture.h"
#include "store/backup.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/recordtexts.h"

namespace storetest {
namespace {

// Everything a file holds: its schema (tables and indexes) and every record of every
// table in stored order, as text.
std::string content(const fs::path& file) {
    std::string out;
    for (const auto& t : query(file, "SELECT type, name, sql FROM sqlite_schema ORDER BY rowid")) {
        out += *t[0] + " " + *t[1] + ": " + t[2].value_or("") + "\n";
        if (*t[0] != "table")
            continue;
        std::string quoted = "\"";
        for (char c : *t[1])
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        for (const auto& row : query(file, "SELECT rowid, * FROM " + quoted + " ORDER BY rowid")) {
            out += "  ";
            for (const auto& cell : row)
                out += cell ? "'" + *cell + "' " : std::string("NULL ");
            out += "\n";
        }
    }
    for (const char* pragma : {"PRAGMA application_id", "PRAGMA user_version"})
        out += std::string(pragma) + " " + *query(file, pragma).at(0).at(0) + "\n";
    return out;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class BackupTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        db_->createRunDatabase("Bracket 'A'; \"x\"", 0.03f, 0.25f);
        addRuns("Runs", 2, 40);
        addRuns("Bracket 'A'; \"x\"", 2, 5);
        execSql(file_, "INSERT INTO tstuner (dbname, run) VALUES ('Runs', '3'), ('Runs', '4');"
                       "INSERT INTO predtuner (dbname, run) VALUES ('Bracket ''A''; \"x\"', '2')");
        fs::create_directory(dir_.path() / "stick");
        target_ = dir_.path() / "stick" / "drvldbse.mdb";
    }
    fs::path target_;
};

TEST_F(BackupTest, TargetIsTheFileNameInTheFolderWithOneSeparator) {
    const fs::path file = dir_.path() / "drvldbse.mdb";
    EXPECT_EQ(store::backupTarget("/", file), fs::path("/drvldbse.mdb"));
    EXPECT_EQ(store::backupTarget("/media/stick", file), fs::path("/media/stick/drvldbse.mdb"));
    EXPECT_EQ(store::backupTarget("/media/stick/", file), fs::path("/media/stick/drvldbse.mdb"));
}

TEST_F(BackupTest, CopyHoldsTheCommittedStateNotAnOpenEdit) {
    const std::string committed = content(file_);
    auto rs = openSet("Runs");
    rs->beginTransaction();
    rs->setValue("quarter", "9.99");
    rs->update();
    rs->addNew();
    rs->setValue("run", "41");
    rs->update();
    db_->createRunDatabase("Made in the edit", 0, 0.2f);

    db_->backUpTo(target_);
    EXPECT_EQ(content(target_), committed);
    EXPECT_NO_THROW(store::Database::checkFile(target_));
    EXPECT_FALSE(fs::exists(fs::path(target_) += ".part"));
    // The edit goes on untouched and can still be saved.
    EXPECT_TRUE(db_->inTransaction());
    rs->commit();
    EXPECT_EQ(sql("SELECT count(*) FROM \"Runs\"")[0][0], "41");
}

TEST_F(BackupTest, SecondBackupReplacesTheFirst) {
    db_->backUpTo(target_);
    addRuns("Runs", 41, 42);
    db_->backUpTo(target_);
    EXPECT_EQ(content(target_), content(file_));
    EXPECT_EQ(query(target_, "SELECT max(run) FROM \"Runs\"")[0][0], "42");
}

TEST_F(BackupTest, FailedCopyLeavesTheFileAndCreatesNothing) {
    const auto before = fileState(file_);
    EXPECT_THROW(db_->backUpTo(dir_.path() / "no such folder" / "drvldbse.mdb"), store::Error);
    EXPECT_FALSE(fs::exists(dir_.path() / "no such folder"));
    // Onto the database file itself.
    EXPECT_THROW(db_->backUpTo(file_), store::Error);
    EXPECT_EQ(fileState(file_), before);
    // A folder standing where the copy would go stays, and no part file is left.
    fs::create_directory(target_);
    EXPECT_THROW(db_->backUpTo(target_), store::Error);
    EXPECT_TRUE(fs::is_directory(target_));
    EXPECT_FALSE(fs::exists(fs::path(target_) += ".part"));
    EXPECT_EQ(fileState(file_), before);
}

TEST_F(BackupTest, RestoreRoundTripGivesBackTheBackedUpRuns) {
    db_->backUpTo(target_);
    const std::string saved = content(file_);
    auto rs = openSet("Runs");
    int notified = 0;
    db_->onRollback([&] { ++notified; });

    addRuns("Runs", 41, 45);
    rs->reload();
    rs->moveFirst();
    rs->setValue("quarter", "8.88");
    rs->update();
    db_->deleteRunDatabase("Bracket 'A'; \"x\"");
    db_->createRunDatabase("Later", 0, 0.2f);
    execSql(file_, "DELETE FROM tstuner");
    ASSERT_NE(content(file_), saved);

    db_->restoreFrom(target_);
    EXPECT_EQ(content(file_), saved);
    EXPECT_EQ(notified, 1);
    // Record sets open before read the restored records.
    EXPECT_EQ(rs->recordCount(), 40);
    rs->moveFirst();
    EXPECT_EQ(rs->value("quarter"), std::nullopt);
    // The restored file opens as the program's own.
    rs.reset();
    db_.reset();
    EXPECT_NO_THROW(store::Database::open(file_));
}

TEST_F(BackupTest, RefusedRestoresLeaveTheFileByteIdentical) {
    db_->backUpTo(target_);
    const fs::path other = dir_.path() / "candidate.mdb";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"missing", [&] {}},
        {"empty", [&] { writeBytes(other, ""); }},
        {"random bytes", [&] { writeBytes(other, std::string(4096, '\x5a')); }},
        {"another program's SQLite file",
         [&] { execSql(other, "PRAGMA application_id = 12345; CREATE TABLE t (x)"); }},
        {"no tuner tables", [&] { execSql(other, "CREATE TABLE \"Runs\" (run SMALLINT)"); }},
        {"no run database",
         [&] {
             fs::copy_file(target_, other);
             execSql(other, "DROP TABLE \"Runs\"; DROP TABLE \"Bracket 'A'; \"\"x\"\"\"");
         }},
        {"damaged",
         [&] {
             fs::copy_file(target_, other);
             std::string bytes = fileState(other).bytes;
             ASSERT_GT(bytes.size(), 4u * 4096u);
             // Garbage over every page after the schema's.
             for (size_t i = 4096; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(i * 7919 % 251);
             writeBytes(other, bytes);
         }},
        {"cut short",
         [&] {
             fs::copy_file(target_, other);
             fs::resize_file(other, fs::file_size(other) / 2);
         }},
        {"the live file itself",
         [&] {
#ifdef _WIN32
             // Windows makes a symbolic link only with a privilege; a hard link is the
             // live file under another name as well.
             fs::create_hard_link(file_, other);
#else
             fs::create_symlink(file_, other);
#endif
         }},
    };
    const auto before = fileState(file_);
    const std::string shown = content(file_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(other, ec);
        c.make();
        // The live file itself is a good file.
        if (std::error_code same; !fs::equivalent(other, file_, same)) {
            EXPECT_THROW(store::Database::checkFile(other), store::Error);
        }
        EXPECT_THROW(db_->restoreFrom(other), store::Error);
        EXPECT_EQ(fileState(file_), before);
        EXPECT_EQ(content(file_), shown);
    }
    // Refused while a transaction is open, though the back-up itself is good.
    db_->begin();
    EXPECT_THROW(db_->restoreFrom(target_), store::Error);
    db_->rollback();
    EXPECT_EQ(fileState(file_), before);
}

TEST_F(BackupTest, RestoreOnlyReadsTheBackup) {
    db_->backUpTo(target_);
    const auto backup = fileState(target_);
    addRuns("Runs", 41, 41);
    db_->restoreFrom(target_);
    EXPECT_EQ(fileState(target_), backup);
}

// A back-up the start would refuse or pass over is refused before anything is
// asked, naming the run database and the field; the live file stays byte-identical.
TEST_F(BackupTest, RunTablesLackingAFieldAreRefusedByName) {
    db_->backUpTo(target_);
    const fs::path other = dir_.path() / "candidate.mdb";
    struct Case {
        const char* what;
        const char* change;
        std::string names; // a part of the message
    };
    const Case cases[] = {
        {"one run table", "ALTER TABLE \"Runs\" DROP COLUMN quarter",
         "The run database 'Runs' is damaged: it has no field 'quarter'"},
        {"every run table",
         "ALTER TABLE \"Runs\" DROP COLUMN quarter; "
         "ALTER TABLE \"Bracket 'A'; \"\"x\"\"\" DROP COLUMN quarter",
         "The run database 'Runs' is damaged: it has no field 'quarter'"},
        {"the second run table", "ALTER TABLE \"Bracket 'A'; \"\"x\"\"\" DROP COLUMN lane",
         "The run database 'Bracket 'A'; \"x\"' is damaged: it has no field 'lane'"},
        {"a field of another kind",
         "ALTER TABLE \"Runs\" DROP COLUMN racedate; ALTER TABLE \"Runs\" ADD COLUMN racedate "
         "REAL",
         "The run database 'Runs' is damaged: its field 'racedate' does not hold a date"},
        {"a tuner table", "ALTER TABLE predtuner DROP COLUMN quarter",
         "its table 'predtuner' has no field 'quarter'"},
    };
    const auto before = fileState(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(other, ec);
        fs::copy_file(target_, other);
        execSql(other, c.change);
        for (const auto& step : std::vector<std::function<void()>>{
                 [&] { store::Database::checkFile(other); }, [&] { db_->restoreFrom(other); }}) {
            try {
                step();
                ADD_FAILURE() << "accepted";
            } catch (const store::Error& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(c.names), std::string::npos) << message;
                EXPECT_NE(message.find(store::utf8Path(other)), std::string::npos) << message;
            }
        }
        EXPECT_EQ(fileState(file_), before);
    }
}

// A back-up with a change cut short beside it (a hot journal): restored as SQLite
// would read it, the back-up and its journal left byte for byte as they were.
TEST_F(BackupTest, HotJournalIsReadThroughACopyAndTheBackupLeftAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "a file with an open write transaction cannot be copied on Windows";
#else
    db_->backUpTo(target_);
    const std::string committed = content(target_);
    const fs::path hot = dir_.path() / "hot.mdb";
    const fs::path hotJournal = dir_.path() / "hot.mdb-journal";
    {
        // A change that spills into the file, copied while its journal is still hot.
        sqlite3* w = nullptr;
        ASSERT_EQ(sqlite3_open(store::utf8Path(target_).c_str(), &w), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(w,
                               "PRAGMA cache_size = 10; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 "
                               "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO tstuner "
                               "(dbname, quarter) SELECT 'Runs', printf('%.300c', 'x') FROM n; "
                               "UPDATE \"Runs\" SET quarter = '1.23'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        fs::copy_file(target_, hot);
        fs::copy_file(fs::path(target_) += "-journal", hotJournal);
        sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(w);
    }
    ASSERT_GT(fs::file_size(hotJournal), 0u);
    const auto file = fileState(hot);
    const auto journal = fileState(hotJournal);

    EXPECT_NO_THROW(store::Database::checkFile(hot));
    db_->restoreFrom(hot);
    EXPECT_EQ(fileState(hot), file);
    EXPECT_EQ(fileState(hotJournal), journal);
    EXPECT_EQ(content(file_), committed);
#endif
}

// A back-up in WAL mode: the live file comes out in the program's own rollback
// journal at once, not at the next start.
TEST_F(BackupTest, RestoredFileKeepsTheProgramsJournalMode) {
    db_->backUpTo(target_);
    execSql(target_, "PRAGMA journal_mode = WAL");
    ASSERT_EQ(query(target_, "PRAGMA journal_mode")[0][0], "wal");
    const auto backup = fileState(target_);
    db_->restoreFrom(target_);
    const std::string header = fileState(file_).bytes.substr(18, 2);
    EXPECT_EQ(header, std::string("\x01\x01")) << "write and read versions: 2 is WAL";
    EXPECT_EQ(query(file_, "PRAGMA journal_mode")[0][0], "delete");
    EXPECT_FALSE(fs::exists(fs::path(file_) += "-wal"));
    EXPECT_EQ(fileState(target_), backup);
}

// The disk full, a write or a flush failing: the back-up names the cause, the target
// folder holds what it held before (an older back-up unchanged, no part, no
// journal), the live file is intact, and the next back-up works.
TEST_F(BackupTest, DiskFaultsAreNamedAndLeaveNothingInTheFolder) {
    db_->backUpTo(target_);
    const auto older = fileState(target_);
    addRuns("Runs", 41, 45);
    const auto live = fileState(file_);
    const std::pair<DiskFault::Kind, store::DiskFault> kinds[] = {
        {DiskFault::Kind::Full, store::DiskFault::Full},
        {DiskFault::Kind::WriteError, store::DiskFault::Failed},
        {DiskFault::Kind::SyncError, store::DiskFault::Failed},
    };
    for (const auto& [kind, named] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        {
            DiskFault fault(kind);
            fault.arm(store::utf8Path(target_.parent_path()));
            try {
                db_->backUpTo(target_);
                ADD_FAILURE() << "no failure";
            } catch (const store::Error& e) {
                EXPECT_EQ(e.disk(), named) << e.what();
            }
            EXPECT_GT(fault.struck(), 0);
        }
        std::vector<fs::path> inFolder;
        for (const auto& entry : fs::directory_iterator(target_.parent_path()))
            inFolder.push_back(entry.path());
        EXPECT_EQ(inFolder, std::vector<fs::path>{target_});
        EXPECT_EQ(fileState(target_), older);
        EXPECT_EQ(fileState(file_), live);
    }
    // What a back-up cut short left goes with the next one into that folder.
    std::ofstream(fs::path(target_) += ".part") << "half";
    std::ofstream(fs::path(target_) += ".part-journal") << "half";
    db_->backUpTo(target_);
    EXPECT_EQ(query(target_, "SELECT max(run) FROM \"Runs\"")[0][0], "45");
    EXPECT_FALSE(fs::exists(fs::path(target_) += ".part"));
    EXPECT_FALSE(fs::exists(fs::path(target_) += ".part-journal"));
}

// A creation on a full or failing disk fails with the cause, not as a name that
// exists; a name that exists is told as such. Nothing is stored either way.
TEST_F(BackupTest, CreationFailuresSayWhetherTheNameOrTheDiskFailed) {
    EXPECT_THROW(db_->createRunDatabase("Runs", 0, 0.2f), store::NameError);
    EXPECT_THROW(db_->createRunDatabase("RUNS", 0, 0.2f), store::NameError);
    EXPECT_THROW(db_->createRunDatabase("tstuner", 0, 0.2f), store::NameError);
    db_.reset();
    const auto before = fileState(file_);
    for (const auto& [kind, named] :
         {std::pair{DiskFault::Kind::Full, store::DiskFault::Full},
          std::pair{DiskFault::Kind::WriteError, store::DiskFault::Failed},
          std::pair{DiskFault::Kind::SyncError, store::DiskFault::Failed}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DiskFault fault(kind);
        auto db = store::Database::open(file_);
        fault.arm(store::utf8Path(file_));
        try {
            db->createRunDatabase("New", 0, 0.2f);
            ADD_FAILURE() << "no failure";
        } catch (const store::NameError& e) {
            ADD_FAILURE() << "told as a name: " << e.what();
        } catch (const store::Error& e) {
            EXPECT_EQ(e.disk(), named) << e.what();
        }
        fault.disarm();
        EXPECT_FALSE(db->hasTable("New"));
        EXPECT_FALSE(db->inTransaction());
        db.reset();
        EXPECT_EQ(fileState(file_).bytes, before.bytes);
    }
    db_ = store::Database::open(file_);
    EXPECT_NO_THROW(db_->createRunDatabase("New", 0, 0.2f));
}

// Deleting a run database empties exactly the tuners whose first record names it.
TEST_F(BackupTest, DeleteEmptiesTheTunersFedFromIt) {
    execSql(file_, "INSERT INTO predtuner (dbname, run) VALUES ('Runs', '9')");
    EXPECT_EQ(db_->deleteRunDatabase("Bracket 'A'; \"x\""), std::vector<std::string>{"predtuner"});
    EXPECT_EQ(sql("SELECT count(*) FROM predtuner")[0][0], "0");
    EXPECT_EQ(sql("SELECT count(*) FROM tstuner")[0][0], "2");
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'Bracket%'")[0][0], "0");
}

TEST_F(BackupTest, RefusedDeleteChangesNothing) {
    auto rs = openSet("Bracket 'A'; \"x\"", true);
    const auto before = fileState(file_);
    for (const char* name : {"Bracket 'A'; \"x\"", "runs", "Nothing", "tstuner", "sqlite_schema"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(db_->deleteRunDatabase(name), store::Error);
    }
    EXPECT_EQ(fileState(file_), before);
    EXPECT_EQ(sql("SELECT count(*) FROM predtuner")[0][0], "1");
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// A writer holding the file (another program, or an edit whose changes spilled into
// the file) is waited for a little; then the back-up gives up, leaving nothing.
TEST_F(BackupTest, AWriterHoldingTheFileIsWaitedForThenGivenUp) {
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(store::utf8Path(file_).c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_THROW(db_->backUpTo(target_), store::Error);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_TRUE(fs::is_empty(target_.parent_path()));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    db_->backUpTo(target_);
    EXPECT_EQ(content(target_), content(file_));
}

// Readers that keep a statement prepared (a record set, a table of runs) read the
// restored file, not the one it replaced.
TEST_F(BackupTest, KeptReadersReadTheRestoredFile) {
    db_->backUpTo(target_);
    execSql(file_, "UPDATE \"Runs\" SET quarter = '9.99' WHERE run = 2");
    store::RecordTexts texts(*db_, "Runs", {"quarter"});
    const auto rowid = std::stoll(*sql("SELECT rowid FROM \"Runs\" WHERE run = 2")[0][0]);
    ASSERT_EQ(texts.read(rowid), (store::RecordTexts::Texts{"9.99"}));
    auto rs = openSet("Runs", true);
    ASSERT_TRUE(rs->findFirstRun(2));
    ASSERT_EQ(rs->value("quarter"), "9.99");
    db_->restoreFrom(target_);
    EXPECT_EQ(texts.read(rowid), (store::RecordTexts::Texts{"10.2"}));
    ASSERT_TRUE(rs->findFirstRun(2));
    EXPECT_EQ(rs->value("quarter"), "10.2");
}

TEST_F(BackupTest, TheStartRemovesOnlyItsOwnLeftoversWrittenBeforeIt) {
    const fs::path temp = dir_.path() / "temp";
    fs::create_directory(temp);
    const auto start = fs::file_time_type::clock::now();
    auto made = [&](const fs::path& file, bool beforeStart) {
        db_->backUpTo(file);
        fs::last_write_time(file,
                            start + (beforeStart ? -std::chrono::hours(1) : std::chrono::hours(1)));
        return file;
    };
    const auto killed = made(temp / "dravlin-restore-17-42.mdb", true);
    const auto killedJournal = fs::path(killed) += "-journal";
    std::ofstream(killedJournal) << "x";
    const auto later = made(temp / "dravlin-restore-18-43.mdb", false);
    // Made a minute before the start by a program that has not opened it yet.
    const auto justMade = made(temp / "dravlin-restore-20-45.mdb", true);
    fs::last_write_time(justMade, start - std::chrono::minutes(1));
    const auto held = made(temp / "dravlin-restore-19-44.mdb", true);
    const auto foreign = made(temp / "other-restore-1.mdb", true);
    const auto besideFile = fs::path(file_) += ".restore";
    std::ofstream(besideFile) << "half";
    const auto oldPart = fs::path(target_) += ".part";
    std::ofstream(oldPart) << "half";
    fs::last_write_time(oldPart, start - std::chrono::hours(1));

    // Another program is checking this one.
    sqlite3* checking = nullptr;
    ASSERT_EQ(sqlite3_open(store::utf8Path(held).c_str(), &checking), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(checking, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    store::removeLeftovers(file_, start, temp);
    store::removeBackupPart(target_.parent_path(), file_, start);
    sqlite3_exec(checking, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(checking);

    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killedJournal));
    EXPECT_TRUE(fs::exists(later)) << "written after the start: another program's";
    EXPECT_TRUE(fs::exists(justMade)) << "too young to be left behind";
    EXPECT_TRUE(fs::exists(held)) << "held open by another program";
    EXPECT_TRUE(fs::exists(foreign)) << "not this program's name";
    EXPECT_FALSE(fs::exists(besideFile));
    EXPECT_FALSE(fs::exists(oldPart));
    EXPECT_TRUE(fs::exists(file_));

    // A part newer than the start belongs to a back-up running now.
    std::ofstream(oldPart) << "running";
    fs::last_write_time(oldPart, start + std::chrono::seconds(5));
    store::removeBackupPart(target_.parent_path(), file_, start);
    EXPECT_TRUE(fs::exists(oldPart));
}

} // namespace
} // namespace storetest
