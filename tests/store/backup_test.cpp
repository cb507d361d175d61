// Back-up and restore of the database file, and deleting a run database with the
// tuners fed from it: each checked with plain SQL on the files.
#include <fstream>
#include <functional>

#include "fixture.h"
#include "store/backup.h"
#include "store/error.h"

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
