// The run sheet's session on its own: EDIT, ADD, QUERY, Save, Cancel Edits, Delete
// Record and the baseline rules on a temporary database file, with no window at all.
// What the file holds afterwards is read back with plain SQL.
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

// A constant day handed to the session in place of the system clock, so the race date of a new run
// can be compared with the literal 2026-12-15.
const QDate kToday(2026, 12, 15);

// "Season": runs 1..5 (run 1 carries the constants 0.05 and 0.25), each with an HCF,
// a quarter and a TS setting of its own, so a copied baseline shows whose it is.
class SessionTest : public storetest::StoreTest {
protected:
    // The order counts: the base set-up comes first because db_ and file_ are used right after it,
    // and the runs are written before the session binds, so it finds all five.
    void SetUp() override {
        StoreTest::SetUp();
        db_->createRunDatabase("Season", 0.05f, 0.25f);
        addRuns("Season", 2, 5);
        // The values are joined as text, so run 3 gets hcf "1.03", tsused "23.50" and quarter
        // "10.300". The digit tells which run a value came from, and the trailing zeros tell
        // stored text from a number that was converted.
        storetest::execSql(file_, "UPDATE Season SET hcf = '1.0' || run, tsused = '2' || run || "
                                  "'.50', quarter = '10.' || run || '00'");
        session_ = std::make_unique<Session>(*db_, [] { return kToday; });
        EXPECT_EQ(session_->bindRunDatabase("Season"), 5);
    }
    void TearDown() override {
        // The session was built on *db_, so it goes before the base class takes the database down.
        session_.reset();
        StoreTest::TearDown();
    }

    Session& s() { return *session_; }
    // An absent value comes back as "<null>", so a failed comparison prints something readable.
    // Stored text is passed on as it is, "10.500" with its zeros.
    std::string shown(const char* field) const { return session_->value(field).value_or("<null>"); }
    // std::stoi throws on text that does not start with a number, such as "x" or "<null>". Tests
    // that store such run numbers compare shown("run") instead.
    int shownRun() const { return std::stoi(shown("run")); }
    // Moves to the run numbered `run` (the navigator's keys, as the racer would).
    void goTo(int run) {
        // Starting from the first run makes the walk independent of where the session stood. A
        // step that leaves the same run on show means the end was reached, and the assertion then
        // ends the loop, which would otherwise never finish. It leaves this helper only, and the
        // calling test goes on.
        s().step(store::Step::First);
        while (shownRun() != run) {
            const int before = shownRun();
            s().step(store::Step::Next);
            ASSERT_NE(shownRun(), before) << "no run " << run;
        }
    }
    // Run numbers as other tools write them: text, or outside the 16-bit range.
    void foreign(const std::string& statements) const {
        storetest::execSql(file_, "PRAGMA ignore_check_constraints = ON; " + statements);
    }
    // Rows come in stored order, so while nothing is deleted index 2 is run 3. An aggregate such
    // as count(*) works too and gives a single row.
    std::vector<Row> runs(const std::string& columns) const {
        return sql("SELECT " + columns + " FROM Season ORDER BY rowid");
    }

    std::unique_ptr<Session> session_;
};

TEST_F(SessionTest, BindingShowsTheLastRunReadOnlyWithTheFirstRecordsConstants) {
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
    // The constants sit on run 1 while run 5 is on show, so these two values can only be right if
    // they are read from the first record and not from the one displayed.
    EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f);
    EXPECT_FLOAT_EQ(s().predExponent(), 0.25f);
    EXPECT_EQ(shownRun(), 5);
    EXPECT_TRUE(s().showsRun());
    // Typing in VIEW changes nothing.
    EXPECT_FALSE(s().takesValues());
    s().setValue("quarter", "9.99");
    EXPECT_EQ(shown("quarter"), "10.500");

    // A damaged run database is refused and the session stays where it was.
    storetest::execSql(file_, "CREATE TABLE Broken (run INTEGER)");
    // The table has a run column and nothing else. Name, constants and run shown are all checked
    // after the throw, because a bind that fails halfway must not leave a mixture of two run
    // databases.
    EXPECT_THROW(s().bindRunDatabase("Broken"), store::DamagedError);
    EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
    EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f);
    EXPECT_EQ(shownRun(), 5);
}

TEST_F(SessionTest, EditSavesInsideOneTransactionAndComesBackToTheRunEdited) {
    goTo(3);
    s().enterEdit();
    EXPECT_EQ(s().mode(), Mode::Edit);
    EXPECT_TRUE(db_->inTransaction());
    EXPECT_EQ(shownRun(), 3) << "entering EDIT keeps the run shown";
    s().setValue("quarter", "9.876");
    // The step carries the change to run 3 into the open transaction. The lane of run 4 is still
    // pending when Save comes, so the test covers both ways a value gets written.
    s().step(store::Step::Next);
    s().setValue("lane", "R");
    // Nothing reaches another reader before Save.
    EXPECT_EQ(runs("quarter")[2][0], "10.300");

    const auto at = s().saveEdit();
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_FALSE(db_->inTransaction());
    // saveEdit hands back the place it left and afterSave goes there. That is run 4, the run last
    // on show, and not run 3 where the edit began.
    s().afterSave(at);
    EXPECT_EQ(shownRun(), 4);
    EXPECT_FALSE(s().takesValues());
    EXPECT_EQ(runs("run, quarter, lane"), (std::vector<Row>{{"1", "10.100", std::nullopt},
                                                            {"2", "10.200", "L"},
                                                            {"3", "9.876", "L"},
                                                            {"4", "10.400", "R"},
                                                            {"5", "10.500", "L"}}));
}

TEST_F(SessionTest, CancelEditsTakesBackChangesAndDeletionsAndReturnsToTheRun) {
    goTo(2);
    s().enterEdit();
    s().setValue("quarter", "1.111");
    s().step(store::Step::Next);
    ASSERT_TRUE(s().canDeleteRecord());
    s().deleteRecord(); // run 3
    EXPECT_EQ(shownRun(), 2);
    s().step(store::Step::Next);
    EXPECT_EQ(shownRun(), 4);

    // The place is taken while run 3 is still deleted, when run 4 stands at position 2 counted
    // from zero. After the rollback position 2 is run 3 again, so only the run number leads back
    // to run 4.
    const auto at = s().place();
    s().rollbackEdit();
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_FALSE(db_->inTransaction());
    s().reopenAt(at);
    EXPECT_EQ(shownRun(), 4);
    EXPECT_EQ(
        runs("run, quarter"),
        (std::vector<Row>{
            {"1", "10.100"}, {"2", "10.200"}, {"3", "10.300"}, {"4", "10.400"}, {"5", "10.500"}}));
}

TEST_F(SessionTest, AbandonedEditLeavesNoTransactionOpen) {
    s().enterEdit();
    s().setValue("quarter", "1.111");
    // Writing the record first puts the change into the transaction, so abandonEdit has to undo
    // something stored and not merely drop a pending value.
    s().records().update();
    s().abandonEdit();
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_FALSE(db_->inTransaction());
    s().toLastRun();
    EXPECT_EQ(shown("quarter"), "10.500");
    EXPECT_EQ(runs("quarter")[4][0], "10.500");
}

TEST_F(SessionTest, DeletingTheFirstRunHandsItsConstantsToTheRunNowFirst) {
    goTo(1);
    s().enterEdit();
    s().deleteRecord();
    EXPECT_EQ(shownRun(), 2) << "with no run before it, the run after it is shown";
    s().afterSave(s().saveEdit());
    const auto rows = runs("run, tscalcd, predcalcd");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "2");
    // Run 2 had no constants of its own. If the deletion did not pass them on, the run database
    // would lose its TS ratio and exponent together with run 1.
    EXPECT_FLOAT_EQ(storetest::queryDouble(file_, "SELECT tscalcd FROM Season WHERE run = 2"),
                    0.05f);
    EXPECT_FLOAT_EQ(storetest::queryDouble(file_, "SELECT predcalcd FROM Season WHERE run = 2"),
                    0.25f);
}

TEST_F(SessionTest, DeletingALaterRunShowsTheRunBeforeIt) {
    goTo(4);
    s().enterEdit();
    s().deleteRecord();
    EXPECT_EQ(shownRun(), 3);
    s().afterSave(s().saveEdit());
    EXPECT_EQ(runs("run"), (std::vector<Row>{{"1"}, {"2"}, {"3"}, {"5"}}));
    // Exactly one record may carry the constants. Run 1 still has them here, so deleting run 4
    // must not copy them to a second one.
    EXPECT_EQ(storetest::query(file_, "SELECT count(*) FROM Season WHERE tscalcd IS NOT NULL"),
              (std::vector<Row>{{"1"}}));
}

TEST_F(SessionTest, TheOnlyRunIsNeverOfferedForDeletion) {
    EXPECT_FALSE(s().canDeleteRecord()) << "not in VIEW";
    db_->createRunDatabase("Solo", 0.04f, 0.3f);
    s().bindRunDatabase("Solo");
    s().enterEdit();
    // In EDIT canDeleteRecord is true even for a single run, and isOnlyRun reports that case
    // separately, so a caller has to ask both before it deletes.
    EXPECT_TRUE(s().canDeleteRecord());
    EXPECT_TRUE(s().isOnlyRun());
    s().abandonEdit();
}

TEST_F(SessionTest, AddBeginsTheNextRunWithTodayAndTheTsRatioConstant) {
    s().enterAdd();
    EXPECT_EQ(s().mode(), Mode::Add);
    EXPECT_EQ(s().lastRunNumber(), 5);
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shown("run"), "6");
    EXPECT_EQ(shown("tsratio"), "0.05");
    EXPECT_EQ(shown("racedate"), "2026-12-15");
    s().setValue("quarter", "9.5");
    // Saving stores run 6 but stays in ADD. The next beginNewRun therefore needs the last number
    // read afresh: 6 now, which gives 7. quitAdd then drops run 7, which was never saved, and
    // keeps run 6.
    s().saveAdd();
    EXPECT_EQ(shownRun(), 6) << "the run just stored is the last run";
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shown("run"), "7");
    s().quitAdd();
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_EQ(sql("SELECT run, tsratio, racedate, quarter FROM Season WHERE run > 5"),
              (std::vector<Row>{{"6", "0.05", "2026-12-15", "9.5"}}));
}

// The number the next new run follows, when the last run's number cannot be read.
TEST_F(SessionTest, NextRunNumberFollowsTheLastOrTheLargestReadableRun) {
    struct Case {
        const char* setup;
        int last;
        bool canAdd;
    };
    // The last record's number counts if it can be read, otherwise the largest readable one: with
    // 12 on the second record and 'x' on the last, the new run is 13. With no readable number the
    // base is 0 and the new run is 1. A value of 40000 is reported as 32767, and from there no run
    // can be begun, since 32768 does not fit 16 bits.
    const Case cases[] = {
        {"", 5, true},
        {"UPDATE Season SET run = 'five' WHERE run = 5", 4, true},
        {"UPDATE Season SET run = 12 WHERE run = 2; UPDATE Season SET run = 'x' WHERE run = 5", 12,
         true},
        {"UPDATE Season SET run = 'r' || run", 0, true},
        {"UPDATE Season SET run = 32767 WHERE run = 5", 32767, false},
        {"UPDATE Season SET run = 40000 WHERE run = 2; UPDATE Season SET run = 'x' WHERE run = 5",
         32767, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        if (*c.setup)
            foreign(c.setup);
        s().enterAdd();
        EXPECT_EQ(s().lastRunNumber(), c.last);
        EXPECT_EQ(s().beginNewRun(s().lastRunNumber()), c.canAdd);
        if (c.canAdd)
            EXPECT_EQ(shown("run"), std::to_string(c.last + 1));
        else
            EXPECT_FALSE(s().records().isNewPending()) << "nothing begun past the highest run";
        // Each case leaves ADD without saving, so the begun run disappears and the count checked
        // after the loop is still five.
        s().quitAdd();
        s().toLastRun();
        // Back to runs 1..5 for the next case.
        storetest::execSql(file_, "UPDATE Season SET run = rowid");
    }
    EXPECT_EQ(runs("count(*)"), (std::vector<Row>{{"5"}})) << "no case stored a run";
}

TEST_F(SessionTest, PreviousRunBaselineCopiesTheRunBeforeIt) {
    EXPECT_FALSE(s().previousRunBaseline()) << "VIEW has no run to write into";

    s().enterEdit();
    goTo(3);
    auto b = s().previousRunBaseline();
    ASSERT_TRUE(b);
    // The source run's texts as 15-digit numbers.
    EXPECT_EQ(b->hcf, QStringLiteral("1.02"));
    EXPECT_EQ(b->quarter, QStringLiteral("10.2"));
    EXPECT_EQ(b->tsused, QStringLiteral("22.5"));
    EXPECT_EQ(shownRun(), 3) << "the run being edited stays shown";

    goTo(1);
    // The first run has no run before it, and the answer is then a neutral baseline, hcf 1 and
    // zeros, not an empty result. Empty is what VIEW gives.
    b = s().previousRunBaseline();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->hcf, QStringLiteral("1"));
    EXPECT_EQ(b->quarter, QStringLiteral("0"));
    EXPECT_EQ(b->tsused, QStringLiteral("0"));
    EXPECT_EQ(shownRun(), 1);
    s().abandonEdit();
}

// A source run whose figure is missing or no number gives only a refusal: nothing is
// stored early, the cursor stays, the run being added is still pending.
TEST_F(SessionTest, ASourceThatIsNoBaselineIsRefusedBeforeAnythingIsStored) {
    storetest::execSql(file_, "UPDATE Season SET quarter = '1o.52' WHERE run = 5; "
                              "UPDATE Season SET hcf = NULL WHERE run = 3");
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("class", "11.90");
    auto b = s().previousRunBaseline();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->refusal, QStringLiteral("Run 5's 1/4 ET \"1o.52\" is not a number, so run 5 "
                                         "cannot be a baseline."));
    EXPECT_TRUE(s().records().isNewPending()) << "the new run is not stored early";
    EXPECT_EQ(runs("count(*)"), (std::vector<Row>{{"5"}}));
    b = s().lookupRun(3, 6);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->refusal, QStringLiteral("Run 3 has no HCF, so run 3 cannot be a baseline."));
    EXPECT_TRUE(s().records().isNewPending());
    EXPECT_EQ(runs("count(*)"), (std::vector<Row>{{"5"}}));
    b = s().lookupRun(2, 6);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->refusal.isEmpty());
    EXPECT_EQ(b->quarter, QStringLiteral("10.2"));
    s().quitAdd();

    s().enterEdit();
    goTo(4);
    b = s().previousRunBaseline();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->refusal, QStringLiteral("Run 3 has no HCF, so run 3 cannot be a baseline."));
    EXPECT_EQ(shownRun(), 4);
    s().abandonEdit();
}

// The run being added or edited, named as its own baseline, is read with what was
// handed over to it: a new run has no figures yet, a typo handed over is no number.
TEST_F(SessionTest, TheRunItselfAsBaselineIsReadAsHandedOver) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    auto b = s().lookupRun(6, 6);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->refusal, QStringLiteral("Run 6 has no HCF, so run 6 cannot be a baseline."));
    EXPECT_TRUE(s().records().isNewPending()) << "nothing stored early";
    EXPECT_EQ(runs("count(*)"), (std::vector<Row>{{"5"}}));
    s().quitAdd();

    s().enterEdit();
    goTo(4);
    s().setValue("quarter", "1o.52");
    b = s().lookupRun(4, 4);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->refusal, QStringLiteral("Run 4's 1/4 ET \"1o.52\" is not a number, so run 4 "
                                         "cannot be a baseline."));
    s().setValue("quarter", "10.44");
    b = s().lookupRun(4, 4);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->refusal.isEmpty());
    EXPECT_EQ(b->quarter, QStringLiteral("10.44"));
    s().abandonEdit();
}

// Ending the program keeps a run a baseline copy stored: only what was handed over
// since would be lost. Quit 'ADD' takes the stored run away too.
TEST_F(SessionTest, ExitAfterACopyDropsOnlyWhatWasHandedOverSince) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("tempc", "21");
    EXPECT_TRUE(s().exitWouldDropWork());
    ASSERT_TRUE(s().previousRunBaseline());
    EXPECT_FALSE(s().exitWouldDropWork()) << "the copy stored it";
    EXPECT_TRUE(s().holdsUnsavedWork()) << "Quit 'ADD' would drop it";
    s().setValue("sixty", "1.41");
    EXPECT_TRUE(s().exitWouldDropWork());
    s().quitAdd();

    s().enterEdit();
    s().setValue("quarter", "9.99");
    EXPECT_TRUE(s().exitWouldDropWork()) << "an edit not committed";
    s().abandonEdit();
}

TEST_F(SessionTest, BaselineInAddStoresTheNewRunEarlyAndQuitAddTakesItAway) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    // Typed before the baseline is asked for, to show that storing the run early takes along what
    // was already entered.
    s().setValue("class", "11.90");
    const auto b = s().previousRunBaseline();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->quarter, QStringLiteral("10.5")) << "the last stored run before the new one";
    EXPECT_EQ(shownRun(), 6) << "the new run stays the run being entered";
    EXPECT_EQ(sql("SELECT run, class FROM Season WHERE run = 6"),
              (std::vector<Row>{{"6", "11.90"}}));

    // Run 6 is a real record by now, so quitting has to delete it and not just drop a pending one.
    s().quitAdd();
    EXPECT_EQ(runs("count(*)"), (std::vector<Row>{{"5"}}));
}

TEST_F(SessionTest, BaselineInAddStoredEarlyIsSavedWithTheRestOfTheRun) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    ASSERT_TRUE(s().previousRunBaseline());
    s().setValue("prevet", "10.5");
    // Saving has to complete the record stored early and not add another, so one row for run 6 is
    // expected below. It must also end the early state, or quitting run 7 would take run 6 away.
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shown("run"), "7");
    s().quitAdd();
    EXPECT_EQ(sql("SELECT run, prevet FROM Season WHERE run > 5"),
              (std::vector<Row>{{"6", "10.5"}}))
        << "quitting the next run keeps the run saved before it";
}

TEST_F(SessionTest, RunNumberLookupCopiesTheRunNamedAndComesBack) {
    s().enterEdit();
    goTo(4);
    // The first number is the run to copy from, the second the run to come back to.
    auto b = s().lookupRun(2, 4);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->hcf, QStringLiteral("1.02"));
    EXPECT_EQ(b->tsused, QStringLiteral("22.5"));
    EXPECT_EQ(shownRun(), 4);

    EXPECT_FALSE(s().lookupRun(99, 4));
    EXPECT_FALSE(s().lookupRun(std::nullopt, 4));
    // The test does not rely on where a failed lookup leaves the session, and goes back to run 4
    // explicitly before it checks.
    s().returnToRunNumber(4);
    EXPECT_EQ(shownRun(), 4);
    s().abandonEdit();
    EXPECT_FALSE(s().lookupRun(2, 4)) << "VIEW copies nothing";
}

TEST_F(SessionTest, QuerySelectsRunsAndReturnsToTheWholeRunDatabase) {
    s().blankQuery();
    EXPECT_EQ(s().mode(), Mode::Query);
    EXPECT_FALSE(s().records().hasCurrent()) << "the blank sheet holds no run";
    EXPECT_FALSE(s().showsRun());

    // Every quarter begins with "10.", so "11" matches nothing. The later "10.[34]" takes either
    // digit in the brackets and finds "10.300" and "10.400", runs 3 and 4.
    const std::vector<store::PrefixCondition> none{{"quarter", "11", store::PrefixKind::Example}};
    EXPECT_EQ(s().startQuery(none), 0);
    EXPECT_FALSE(s().browsesQueryResult());
    EXPECT_FALSE(s().showsRun());

    const std::vector<store::PrefixCondition> some{
        {"quarter", "10.[34]", store::PrefixKind::Example}};
    EXPECT_EQ(s().startQuery(some), 2);
    EXPECT_TRUE(s().browsesQueryResult());
    EXPECT_TRUE(s().showsRun());
    EXPECT_EQ(shownRun(), 3);
    s().step(store::Step::Next);
    EXPECT_EQ(shownRun(), 4);
    EXPECT_FALSE(s().takesValues()) << "a query never changes a run";

    // The run number passed in decides what is shown once all five runs are back. Run 4 was on
    // show in the result, so arriving at 3 proves the argument was used.
    s().returnToDatabase(3);
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_FALSE(s().browsesQueryResult());
    EXPECT_EQ(s().records().recordCount(), 5);
    EXPECT_EQ(shownRun(), 3);

    s().setMode(Mode::Query);
    s().blankQuery();
    s().returnToDatabase(std::nullopt);
    EXPECT_EQ(shownRun(), 5) << "with no run shown, the last run";
}

TEST_F(SessionTest, ReturningAfterAReloadFindsTheRunByNumberElseByPosition) {
    goTo(3);
    auto at = s().place();
    EXPECT_EQ(at.run, 3);
    EXPECT_EQ(at.position, 2);
    // Another program puts a run before it: the number still finds it.
    storetest::execSql(file_, "UPDATE Season SET run = 30 WHERE run = 2");
    s().reopenAt(at);
    EXPECT_EQ(shownRun(), 3);

    // A number stored as text cannot be read: the position finds the run.
    foreign("UPDATE Season SET run = 'x' WHERE run = 3");
    // The first return loads the record as it now is. Only the place taken after that lacks a
    // number and has the position alone to go by.
    s().reopenAt(s().place());
    at = s().place();
    EXPECT_FALSE(at.run);
    s().reopenAt(at);
    EXPECT_EQ(shown("run"), "x");

    // Past the end: the last run.
    s().reopenAt({std::nullopt, 99});
    EXPECT_EQ(shownRun(), 5);
}

} // namespace

namespace {

// What leaving EDIT or ADD would drop: work handed to the session since the mode began,
// and never what the session wrote itself (a new run's number, TS ratio and date).
TEST_F(SessionTest, UnsavedWorkIsWhatWasHandedOverSinceEditOrAddBegan) {
    EXPECT_FALSE(s().holdsUnsavedWork());
    s().setValue("quarter", "9.99"); // VIEW: nothing taken
    EXPECT_FALSE(s().holdsUnsavedWork());

    s().enterEdit();
    EXPECT_FALSE(s().holdsUnsavedWork());
    s().setValue("quarter", "9.99");
    s().step(store::Step::Previous); // written inside the edit transaction
    EXPECT_TRUE(s().holdsUnsavedWork());
    s().rollbackEdit();
    EXPECT_FALSE(s().holdsUnsavedWork());

    s().enterEdit();
    goTo(3);
    s().deleteRecord();
    EXPECT_TRUE(s().holdsUnsavedWork()) << "a deletion is a change of the edit";
    s().saveEdit();
    EXPECT_FALSE(s().holdsUnsavedWork());

    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_FALSE(s().holdsUnsavedWork()) << "number, TS ratio and date are not typed";
    s().setValue("quarter", "10.1");
    EXPECT_TRUE(s().holdsUnsavedWork());
    s().setValue("hcf", "1.01"); // a run that can be a baseline
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_FALSE(s().holdsUnsavedWork()) << "the run saved is safe";
    ASSERT_TRUE(s().previousRunBaseline()); // stores the new run early
    EXPECT_TRUE(s().holdsUnsavedWork());
    s().quitAdd();
    EXPECT_FALSE(s().holdsUnsavedWork());
}

} // namespace
