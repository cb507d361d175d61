// A power cut right after a Save: the disk holds only what was synced (a journal
// deleted without a sync of its folder comes back and counts as hot). Every Save the
// store reported must be in the file the next start opens.
#include "faultvfs.h"
#include "fixture.h"
#include "store/error.h"

namespace storetest {
namespace {

class PowerCut : public StoreTest {
protected:
    // The next start after the cut: the file opens (SQLite rolls back a hot journal)
    // and passes its integrity check.
    void startAgain() {
        db_.reset();
        fault_.cutPower();
        ASSERT_NO_THROW(db_ = store::Database::open(file_));
        EXPECT_EQ(sql("PRAGMA integrity_check"), (std::vector<Row>{{"ok"}}));
        fault_.keepSynced(dir_.path().string());
    }

    DiskFault fault_{DiskFault::Kind::Full}; // never armed: only the power cut plays
};

TEST_F(PowerCut, EveryReportedAddIsThereAfterTheCut) {
    fault_.keepSynced(dir_.path().string());
    int lost = 0;
    for (int run = 2; run <= 101; ++run) {
        {
            auto rs = openSet("Runs");
            rs->moveLast();
            rs->addNew();
            rs->setValue("run", std::to_string(run));
            rs->setValue("quarter", "10.480");
            ASSERT_NO_THROW(rs->update()) << "run " << run;
        } // reported: the power goes now
        startAgain();
        if (sql("SELECT count(*) FROM Runs WHERE run = " + std::to_string(run)) !=
            std::vector<Row>{{"1"}})
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "of 100 saved runs";
    EXPECT_EQ(sql("SELECT count(*), max(run) FROM Runs"), (std::vector<Row>{{"101", "101"}}));
}

TEST_F(PowerCut, EveryCommittedEditIsThereAfterTheCut) {
    addRuns("Runs", 2, 5);
    fault_.keepSynced(dir_.path().string());
    int lost = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        const std::string quarter = "10." + std::to_string(600 + cycle);
        {
            auto rs = openSet("Runs");
            db_->begin(); // the edit transaction
            ASSERT_TRUE(rs->findFirstRun(3));
            rs->setValue("quarter", quarter);
            rs->update();
            ASSERT_NO_THROW(db_->commit()) << "cycle " << cycle;
        }
        startAgain();
        if (sql("SELECT quarter FROM Runs WHERE run = 3") != std::vector<Row>{{quarter}})
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "of 40 committed edits";
}

} // namespace
} // namespace storetest
