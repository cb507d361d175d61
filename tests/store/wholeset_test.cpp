// Whole sets at once: reading by position without moving the cursor, adding many records,
// writing numbers and deleting, each one atomic step; in selections, sorted sets and
// inside an open transaction.
#include <cmath>

#include "fixture.h"
#include "store/error.h"
#include "store/recordrows.h"
#include "store/testaccess.h"

namespace storetest {
namespace {

using store::Error;
using store::RecordRows;
using store::RecordSet;

// "Runs" holding runs 1..5.
class WholeSetTest : public StoreTest {
protected:
    // The base SetUp has to run first, since it provides the database. Adding runs 2 to 5
    // completes five records at positions 0 to 4, so position n holds run n + 1.
    void SetUp() override {
        StoreTest::SetUp();
        addRuns("Runs", 2, 5);
    }
    // Takes the first value of a row, so callers must ask for "run" first. A null turns into "-",
    // which keeps it apart from an empty text in the comparisons.
    static std::vector<std::string> runsOf(const std::vector<RecordRows::Row>& rows) {
        std::vector<std::string> runs;
        for (const auto& r : rows)
            runs.push_back(r.values.front().value_or("-"));
        return runs;
    }
};

TEST_F(WholeSetTest, ReadsByPositionWithoutMovingTheCursor) {
    auto rs = openSet("Runs", true);
    // Puts the cursor on run 5, away from the positions read below, so a read that moved it would
    // show in the check on currentRun.
    rs->moveLast();
    EXPECT_EQ(RecordRows(*rs).rowAt(1, {"run", "quarter"}).values,
              (std::vector<std::optional<std::string>>{"2", "10.2"}));
    EXPECT_EQ(runsOf(RecordRows(*rs).rows({"run"})),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(currentRun(*rs), 5) << "the cursor did not move";
    // Positions count from 0, so with five records 5 is the first one past the end.
    EXPECT_THROW(RecordRows(*rs).rowAt(5, {"run"}), Error);
    EXPECT_THROW(RecordRows(*rs).rows({"nosuchfield"}), Error);
    const auto rows = RecordRows(*rs).rows({"run"});
    EXPECT_LT(rows[0].id, rows[4].id) << "ids ascend in stored order";
}

TEST_F(WholeSetTest, ReadsASelectionAndASortedSetInTheirOrder) {
    auto rs = openSet("Runs", true);
    // Both conditions must hold for a record to be selected; quarter 10.3 leaves run 3 alone. The
    // reload is what fills the set from the new selection.
    rs->setSelection("Runs", {{"lane", "L"}, {"quarter", "10.3"}});
    rs->reload();
    EXPECT_EQ(runsOf(RecordRows(*rs).rows({"run"})), (std::vector<std::string>{"3"}));
    // Makes the quarters run against the stored order: run 1 gets 9.9 and run 5 gets 9.5, so an
    // ascending sort must give 5, 4, 3, 2, 1.
    store::rawExec(*db_, "UPDATE Runs SET quarter = '9.' || (10 - run)");
    rs->setSortedSource("Runs", "quarter");
    rs->reload();
    EXPECT_EQ(runsOf(RecordRows(*rs).rows({"run"})),
              (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

TEST_F(WholeSetTest, AppendsAtTheEndAsOneStep) {
    auto rs = openSet("Runs");
    rs->moveFirst();
    RecordRows(*rs).appendRows({"run", "quarter"}, {{"6", "10.6"}, {"7", std::nullopt}});
    EXPECT_EQ(rs->recordCount(), 7);
    EXPECT_EQ(currentRun(*rs), 1);
    EXPECT_EQ(sql("SELECT run, quarter FROM Runs WHERE run > 5 ORDER BY rowid"),
              (std::vector<Row>{{"6", "10.6"}, {"7", std::nullopt}}));
    // One value the field refuses: nothing is added.
    EXPECT_THROW(RecordRows(*rs).appendRows({"run"}, {{"8"}, {"99999"}}), Error);
    // The "8" ahead of the refused "99999" was acceptable by itself, so a count still at 7 shows
    // that the good row went back with the bad one.
    EXPECT_EQ(*sql("SELECT count(*) FROM Runs")[0][0], "7");
    EXPECT_EQ(rs->recordCount(), 7);
    auto readOnly = openSet("Runs", true);
    EXPECT_THROW(RecordRows(*readOnly).appendRows({"run"}, {{"8"}}), Error);
}

TEST_F(WholeSetTest, WritesNumbersByPositionInTheSetsOrder) {
    store::rawExec(*db_, "UPDATE tstuner SET standardet = NULL");
    auto rs = openSet("tstuner");
    RecordRows(*rs).appendRows({"run"}, {{"a"}, {"b"}, {"c"}});
    RecordRows(*rs).setNumbersAt({"standardet"}, {{3.0}, {1.0}, {2.0}});
    // Sorting by 3.0, 1.0, 2.0 for a, b, c gives b, c, a, so a position now means another record
    // than it did in stored order.
    rs->setSortedSource("tstuner", "standardet");
    rs->reload();
    RecordRows(*rs).setNumbersAt({"standardet"}, {{0.125}}); // position 0 is now "b"
    EXPECT_EQ(sql("SELECT run, standardet FROM tstuner ORDER BY rowid"),
              (std::vector<Row>{{"a", "3.0"}, {"b", "0.125"}, {"c", "2.0"}}));
    // Fewer rows than records is allowed, as the single row above shows, but a fourth row has no
    // record among the three and refuses the write.
    EXPECT_THROW(RecordRows(*rs).setNumbersAt({"standardet"}, {{1}, {2}, {3}, {4}}), Error);
}

// A record whose numbers are already stored is left as it is; one whose numbers differ,
// in any field, is written; a number that is no number refuses the whole write.
TEST_F(WholeSetTest, WritesOnlyTheRecordsWhoseNumbersDiffer) {
    store::rawExec(*db_, "CREATE TABLE written (id INTEGER)");
    // SQLite fires this trigger for a row an UPDATE touches even when the values stay the same, so
    // the table counts records written, not values changed.
    store::rawExec(*db_, "CREATE TRIGGER counted AFTER UPDATE ON predtuner BEGIN INSERT INTO "
                         "written VALUES (new.rowid); END");
    auto rs = openSet("predtuner");
    RecordRows(*rs).appendRows({"run"}, {{"a"}, {"b"}, {"c"}});
    const std::vector<std::vector<double>> first = {{1.5, 2.0}, {2.5, 3.0}, {3.5, 4.0}};
    RecordRows(*rs).setNumbersAt({"gamma", "newpredet"}, first);
    EXPECT_EQ(*sql("SELECT count(*) FROM written")[0][0], "3");
    // Empties the log so that the next count covers the repeated write alone.
    store::rawExec(*db_, "DELETE FROM written");
    RecordRows(*rs).setNumbersAt({"gamma", "newpredet"}, first);
    EXPECT_EQ(*sql("SELECT count(*) FROM written")[0][0], "0");
    // Differs from what is stored in one number, the second field of "b" (3.0 to 3.25), so one
    // differing field must be enough to write a record.
    RecordRows(*rs).setNumbersAt({"gamma", "newpredet"}, {{1.5, 2.0}, {2.5, 3.25}, {3.5, 4.0}});
    EXPECT_EQ(sql("SELECT r.run FROM written w JOIN predtuner r ON r.rowid = w.id"),
              (std::vector<Row>{{"b"}}));
    EXPECT_EQ(sql("SELECT run, gamma, newpredet FROM predtuner ORDER BY rowid"),
              (std::vector<Row>{{"a", "1.5", "2.0"}, {"b", "2.5", "3.25"}, {"c", "3.5", "4.0"}}));
    EXPECT_THROW(RecordRows(*rs).setNumbersAt({"gamma"}, {{9.0}, {std::nan("")}}), Error);
    // The valid 9.0 came before the NaN; gamma still at 1.5 shows that it was not kept.
    EXPECT_EQ(*sql("SELECT gamma FROM predtuner ORDER BY rowid")[0][0], "1.5");
}

TEST_F(WholeSetTest, DeletesTheSetsRecordsOnly) {
    auto rs = openSet("Runs");
    rs->setSelection("Runs", {{"lane", "L"}, {"quarter", "10.2"}});
    rs->reload();
    RecordRows(*rs).deleteAll();
    EXPECT_FALSE(rs->hasCurrent());
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(*sql("SELECT group_concat(run) FROM Runs")[0][0], "1,3,4,5");
    // A record added by another set after the reload is not this set's to delete.
    auto all = openSet("Runs");
    // Both sets are opened before run 9 is added, so "all" holds the four runs left and does not
    // know of the new record.
    auto other = openSet("Runs");
    RecordRows(*other).appendRows({"run"}, {{"9"}});
    RecordRows(*all).deleteAll();
    EXPECT_EQ(*sql("SELECT group_concat(run) FROM Runs")[0][0], "9");
}

TEST_F(WholeSetTest, InsideATransactionTheStepsGoWithIt) {
    auto rs = openSet("tstuner");
    rs->beginTransaction();
    // The append is an atomic step of its own, yet here it must join the open transaction: the
    // rollback takes both rows away, while after the commit below the row stays.
    RecordRows(*rs).appendRows({"run"}, {{"a"}, {"b"}});
    rs->rollback();
    EXPECT_EQ(rs->recordCount(), 0) << "the set follows the rollback";
    rs->beginTransaction();
    RecordRows(*rs).appendRows({"run"}, {{"a"}});
    rs->commit();
    EXPECT_EQ(*sql("SELECT count(*) FROM tstuner")[0][0], "1");
}

} // namespace
} // namespace storetest
