// Undo of the last change, on the session alone: the last Save in ADD, the last Save in
// EDIT and the last Delete Record taken back in one step, checked with plain SQL against
// what the file held before the change, and refused after another run database is bound.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/session.h"
#include "store/error.h"
#include "store/recordset.h"
#include "tests/store/fixture.h"

namespace {

using sheet::Mode;
using sheet::Session;
using storetest::Row;

class UndoTest : public storetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        db_->createRunDatabase("Season", 0.05f, 0.25f);
        addRuns("Season", 2, 7);
        storetest::execSql(file_, "UPDATE Season SET hcf = '1.0' || run, comments = 'pass ' || "
                                  "run, racedate = '2026-07-0' || run");
        session_ = std::make_unique<Session>(*db_, [] { return QDate(2026, 12, 15); });
        session_->bindRunDatabase("Season");
    }
    void TearDown() override {
        session_.reset();
        StoreTest::TearDown();
    }
    Session& s() { return *session_; }
    int shownRun() const { return std::stoi(session_->value("run").value_or("-1")); }
    void goTo(int run) {
        s().step(store::Step::First);
        while (shownRun() != run) {
            const int before = shownRun();
            s().step(store::Step::Next);
            ASSERT_NE(shownRun(), before) << "no run " << run;
        }
    }
    // Every record exactly as stored: its rowid and each value with its SQLite type.
    std::vector<Row> table() const {
        return sql("SELECT rowid, quote(run), quote(quarter), quote(hcf), quote(lane), "
                   "quote(racedate), quote(comments), quote(tsused), quote(tscalcd), "
                   "quote(predcalcd), quote(tsratio) FROM Season ORDER BY rowid");
    }
    void addRun(const std::string& quarter) {
        s().enterAdd();
        ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
        s().setValue("quarter", quarter);
        s().saveAdd();
        ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
        s().quitAdd();
        s().toLastRun();
    }

    std::unique_ptr<Session> session_;
};

TEST_F(UndoTest, TheLastSaveInAddTakesBackTheRunAdded) {
    addRun("9.91");
    const auto afterFirst = table();
    addRun("9.92");
    ASSERT_EQ(s().mode(), Mode::View);
    EXPECT_TRUE(s().canUndo());
    EXPECT_EQ(s().undoQuestion(), QStringLiteral("Undo the Save of run 9?"));
    ASSERT_TRUE(s().undoLastChange());
    // Only the last Save goes; one level: nothing more to undo.
    EXPECT_EQ(table(), afterFirst);
    EXPECT_FALSE(s().canUndo());
    EXPECT_TRUE(s().undoQuestion().isEmpty());
    EXPECT_FALSE(s().undoLastChange());
    EXPECT_EQ(table(), afterFirst);
    EXPECT_EQ(shownRun(), 8);
}

TEST_F(UndoTest, ARunStoredEarlyByABaselineCopyIsTheRunAdded) {
    const auto before = table();
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    ASSERT_TRUE(s().previousRunBaseline()); // stores the new run at once
    s().setValue("quarter", "9.93");
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    ASSERT_TRUE(s().previousRunBaseline());
    s().quitAdd(); // the second run, stored early, goes with Quit
    s().toLastRun();
    EXPECT_EQ(s().undoQuestion(), QStringLiteral("Undo the Save of run 8?"));
    ASSERT_TRUE(s().undoLastChange());
    EXPECT_EQ(table(), before);
}

TEST_F(UndoTest, TheLastSaveInEditPutsBackEveryRunItChangedAndDeleted) {
    const auto before = table();
    s().enterEdit();
    goTo(5);
    s().setValue("quarter", "8.88");
    s().setValue("comments", "changed");
    goTo(6);
    s().deleteRecord();
    goTo(7);
    s().setValue("hcf", "1.5");
    const auto at = s().saveEdit();
    s().afterSave(at);
    ASSERT_NE(table(), before);
    EXPECT_EQ(s().undoQuestion(), QStringLiteral("Undo the Save of runs 5, 6 and 7?"));
    ASSERT_TRUE(s().undoLastChange());
    // Run 6 is back in its place in stored order, every value as it was.
    EXPECT_EQ(table(), before);
    EXPECT_FALSE(s().canUndo());
}

TEST_F(UndoTest, TheLastDeleteRecordIsTakenBackAsItWas) {
    struct Case {
        int run;
        const char* question;
    };
    // The first run carries the tuning constants to the run after it when it goes.
    for (const Case c :
         {Case{4, "Undo the deletion of run 4?"}, Case{1, "Undo the deletion of run 1?"}}) {
        SCOPED_TRACE(c.run);
        const auto before = table();
        s().enterEdit();
        goTo(c.run);
        s().deleteRecord();
        const auto at = s().saveEdit();
        s().afterSave(at);
        ASSERT_NE(table(), before);
        EXPECT_EQ(s().undoQuestion(), QString::fromLatin1(c.question));
        ASSERT_TRUE(s().undoLastChange());
        EXPECT_EQ(table(), before);
    }
    // Two deletions in one edit are named together.
    s().enterEdit();
    goTo(2);
    s().deleteRecord();
    goTo(3);
    s().deleteRecord();
    s().afterSave(s().saveEdit());
    EXPECT_EQ(s().undoQuestion(), QStringLiteral("Undo the deletion of runs 2 and 3?"));
}

TEST_F(UndoTest, AnEditCancelledOrSavingNothingLeavesTheChangeBefore) {
    addRun("9.91");
    s().enterEdit();
    goTo(3);
    s().setValue("quarter", "1.11");
    s().rollbackEdit();
    s().reopenAt(s().place());
    s().enterEdit();
    s().afterSave(s().saveEdit());
    EXPECT_EQ(s().undoQuestion(), QStringLiteral("Undo the Save of run 8?"));
    // Only in VIEW.
    s().enterEdit();
    EXPECT_FALSE(s().canUndo());
    EXPECT_FALSE(s().undoLastChange());
    s().rollbackEdit();
    EXPECT_TRUE(s().canUndo());
}

TEST_F(UndoTest, UndoIsRefusedAfterAnotherRunDatabaseIsBound) {
    db_->createRunDatabase("Other", 0.05f, 0.25f);
    addRun("9.91");
    const auto saved = table();
    s().bindRunDatabase("Other");
    EXPECT_FALSE(s().canUndo());
    EXPECT_FALSE(s().undoLastChange());
    // Coming back does not bring it back either.
    s().bindRunDatabase("Season");
    EXPECT_FALSE(s().canUndo());
    EXPECT_FALSE(s().undoLastChange());
    EXPECT_EQ(table(), saved);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM Other")[0][0], "1");
}

TEST_F(UndoTest, AFailedUndoLeavesTheFileAndTheChange) {
    addRun("9.91");
    const auto saved = table();
    // Another program took the run away: nothing is put back, the change stays.
    storetest::execSql(file_, "DELETE FROM Season WHERE run = 8");
    const auto now = table();
    EXPECT_THROW(s().undoLastChange(), store::Error);
    EXPECT_EQ(table(), now);
    EXPECT_TRUE(s().canUndo());
    (void)saved;
}

} // namespace
