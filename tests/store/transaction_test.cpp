// The edit transaction: commit keeps, rollback undoes updates, inserts and deletes
// (as the file shows them through a connection of its own), listeners hear of it.
#include "childprocess.h"
#include "fixture.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/testaccess.h"

namespace storetest {
namespace {

using store::Error;

class TransactionTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addRuns("Runs", 2, 5);
        listener_ = db_->onRollback([this] { ++rollbacks_; });
    }
    // Updates run 2, adds run 6, deletes run 3 (and the first record's constants move).
    void changeEverything(store::RecordSet& rs) {
        rs.findFirstRun(2);
        rs.setValue("quarter", "8.00");
        rs.addNew();
        rs.setValue("run", "6");
        rs.update();
        rs.findFirstRun(3);
        rs.deleteCurrent();
        rs.moveFirst();
        rs.setValue("tscalcd", "0.5");
        rs.update();
    }
    int rollbacks_ = 0;
    int listener_ = 0;
};

TEST_F(TransactionTest, RollbackUndoesUpdatesInsertsAndDeletes) {
    const auto before = sql("SELECT rowid, * FROM Runs ORDER BY rowid");
    auto rs = openSet("Runs");
    rs->beginTransaction();
    EXPECT_TRUE(db_->inTransaction());
    changeEverything(*rs);
    rs->findFirstRun(5);
    rs->rollback();
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(rollbacks_, 1);
    EXPECT_EQ(sql("SELECT rowid, * FROM Runs ORDER BY rowid"), before);

    // The set has read its records again and stays on its record.
    EXPECT_EQ(rs->recordCount(), 5);
    EXPECT_EQ(currentRun(*rs), 5);
    EXPECT_TRUE(rs->findFirstRun(3));
    rs->moveFirst();
    EXPECT_EQ(rs->value("tscalcd"), "0");
    EXPECT_EQ(rs->value("quarter"), std::nullopt);
}

TEST_F(TransactionTest, CommitKeepsEverything) {
    auto rs = openSet("Runs");
    rs->beginTransaction();
    changeEverything(*rs);
    rs->commit();
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(rollbacks_, 0);
    EXPECT_EQ(sql("SELECT run, quarter FROM Runs ORDER BY rowid"),
              (std::vector<Row>{{"1", std::nullopt},
                                {"2", "8.00"},
                                {"4", "10.4"},
                                {"5", "10.5"},
                                {"6", std::nullopt}}));
    EXPECT_EQ(db_->firstRecordConstants("Runs").tscalcd, 0.5f);
}

TEST_F(TransactionTest, RollbackBringsBackADeletedCurrentRecord) {
    auto rs = openSet("Runs");
    rs->beginTransaction();
    rs->findFirstRun(3);
    rs->deleteCurrent();
    rs->rollback();
    EXPECT_FALSE(rs->hasCurrent());
    rs->moveNext();
    EXPECT_EQ(currentRun(*rs), 3);

    // A record added inside the transaction and current at the rollback is gone.
    rs->beginTransaction();
    rs->addNew();
    rs->setValue("run", "6");
    rs->update();
    rs->moveLast();
    rs->rollback();
    EXPECT_FALSE(rs->hasCurrent());
    rs->movePrevious();
    EXPECT_EQ(currentRun(*rs), 5);
    EXPECT_EQ(rs->recordCount(), 5);
}

TEST_F(TransactionTest, OnlyOneAtATimeAndNoCommitWithoutOne) {
    EXPECT_THROW(db_->commit(), Error);
    db_->rollback(); // nothing open: nothing happens
    EXPECT_EQ(rollbacks_, 0);
    db_->begin();
    EXPECT_THROW(db_->begin(), Error);
    EXPECT_TRUE(db_->inTransaction());
    db_->rollback();
    EXPECT_EQ(rollbacks_, 1);
    db_->removeRollbackListener(listener_);
    db_->begin();
    db_->rollback();
    EXPECT_EQ(rollbacks_, 1);
}

TEST_F(TransactionTest, FailedCommitRollsBackAndSays) {
    // A deferred foreign key stands in for a commit the file refuses.
    store::rawExec(*db_, "PRAGMA foreign_keys = ON");
    execSql(file_, "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                   "CREATE TABLE child (pid REFERENCES parent (id) DEFERRABLE INITIALLY "
                   "DEFERRED)");
    auto rs = openSet("Runs");
    db_->begin();
    rs->setValue("quarter", "7.5");
    rs->update();
    store::rawExec(*db_, "INSERT INTO child VALUES (99)");
    EXPECT_THROW(db_->commit(), Error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(rollbacks_, 1);
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 1"), (std::vector<Row>{{std::nullopt}}));
    EXPECT_TRUE(sql("SELECT * FROM child").empty());
}

TEST_F(TransactionTest, ClosingTheFileWithATransactionOpenKeepsNothingOfIt) {
    auto rs = openSet("Runs");
    rs->beginTransaction();
    changeEverything(*rs);
    rs.reset();
    db_.reset();
    EXPECT_EQ(sql("SELECT count(*), sum(run) FROM Runs"), (std::vector<Row>{{"5", "15"}}));
}

TEST_F(TransactionTest, TableMadeAndDroppedInsideARollbackAreUndone) {
    db_->createRunDatabase("Club", 0.0f, 0.2f);
    db_->begin();
    db_->createRunDatabase("Temp", 0.0f, 0.2f);
    db_->dropTable("Club");
    {
        auto rs = openSet("Temp");
        db_->rollback();
        EXPECT_FALSE(rs->isBound()); // its table is gone
    }
    EXPECT_EQ(db_->runDatabases(), (std::vector<std::string>{"Runs", "Club"}));
}

// A program killed in the middle of a transaction that has already written into the
// file: the next open takes the half-done change back; what was committed stays.
TEST(Crash, KilledMidTransactionLeavesOnlyCommittedRecords) {
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    store::Database::create(file).reset();

    ChildProcess child({kCutTransaction, store::utf8Path(file)});
    ASSERT_TRUE(child.waitKilled());
    EXPECT_TRUE(fs::exists(dir.path() / "drvldbse.mdb-journal")) << "no transaction was cut off";

    auto db = store::Database::open(file);
    db.reset();
    EXPECT_FALSE(fs::exists(dir.path() / "drvldbse.mdb-journal"));
    EXPECT_EQ(query(file, "SELECT run FROM Runs ORDER BY rowid"), (std::vector<Row>{{"1"}, {"2"}}));
    EXPECT_EQ(query(file, "PRAGMA integrity_check"), (std::vector<Row>{{"ok"}}));
}

} // namespace
} // namespace storetest
