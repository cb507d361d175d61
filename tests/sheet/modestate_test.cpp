// The run sheet's modes on the session alone: the state of every control the mode
// table governs after each transition (QUERY's browsing step included), which key
// starts which mode, the view key and the navigator's ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runsfixture.h"
#include "sheet/controlstate.h"
#include "store/recordset.h"

namespace {

using sheet::ControlState;
using sheet::Mode;
using sheet::ModeControl;
using sheet::ModeEffect;

// Checks the mode rules on the session object, with no window. kExpected holds the state each
// governed control should have in five columns; shownAs turns the session's answer for a control
// into Off, On or Hidden, and expectColumn compares the rows after a transition. QUERY takes two
// columns because a search that finds runs changes some controls while the mode stays the same.
// The session tests start from five runs and change one session step by step, so a check depends
// on the calls before it.
enum State { Off, On, Hidden };

// The sheet in one of its five states: the four modes, QUERY twice (typing examples,
// browsing the runs found).
enum Column { View, Edit, Add, QueryTyping, QueryBrowsing };

// state is indexed by Column, so its five entries must keep that order.
struct Row {
    ModeControl control;
    const char* name;
    State state[5];
};

// Written out from what the racer sees, not read from the mode table.
//                                                      VIEW    EDIT    ADD     QUERY   browsing
const Row kExpected[] = {
    {ModeControl::ViewKey, "view key", {On, Off, Off, Off, Off}},
    {ModeControl::EditKey, "edit key", {On, On, Off, Off, Off}},
    {ModeControl::AddKey, "add key", {On, Off, On, Off, Off}},
    {ModeControl::QueryKey, "query key", {On, Off, Off, On, On}},
    {ModeControl::TunerMenus, "Database and tuner menus", {On, Off, Off, Off, Off}},
    {ModeControl::Calculate, "Calculate", {Off, On, On, Off, Off}},
    {ModeControl::Navigator, "navigator", {On, On, Off, Off, On}},
    {ModeControl::DeleteRecord, "Delete Record", {Off, On, Off, Off, Off}},
    {ModeControl::Save, "Save", {Off, On, On, Off, Off}},
    {ModeControl::QuitAdd, "Quit 'ADD'", {Off, Off, On, Off, Off}},
    {ModeControl::CancelEdits, "Cancel Edits", {Off, On, Off, Off, Off}},
    {ModeControl::StartQuery, "Start Query", {Hidden, Hidden, Hidden, On, Off}},
    {ModeControl::ReturnToDatabase, "Return to D/B", {Hidden, Hidden, Hidden, On, On}},
    {ModeControl::QueryBoxes, "query boxes", {Hidden, Hidden, Hidden, On, On}},
    {ModeControl::QueryCovered, "controls under the query boxes", {On, On, On, Hidden, Hidden}},
    {ModeControl::DateTick, "date tick box", {Hidden, Hidden, Hidden, On, On}},
    {ModeControl::WeatherLog, "From Log...", {Off, On, On, Off, Off}},
};

// The rule's effect decides which of the two flags count: an Enabled control can be Off but not
// Hidden, a Visible one Hidden but not Off. Start Query, Hidden in VIEW and Off while browsing,
// needs the third kind.
State shownAs(ModeControl control, const ControlState& s) {
    switch (sheet::modeRule(control).effect) {
    case ModeEffect::Enabled:
        return s.usable ? On : Off;
    case ModeEffect::Visible:
        return s.shown ? On : Hidden;
    case ModeEffect::VisibleAndEnabled:
        return !s.shown ? Hidden : s.usable ? On : Off;
    }
    return Off;
}

// Goes from the sheet's own table to the expected one, so a control added there without a row here
// fails instead of going unchecked.
TEST(ControlState, EveryGovernedControlHasItsRow) {
    for (const auto& rule : sheet::kModeTable) {
        bool found = false;
        for (const auto& row : kExpected)
            found = found || row.control == rule.control;
        EXPECT_TRUE(found) << "a control of the mode table has no expected row";
    }
}

TEST(ControlState, WhichKeyStartsWhichMode) {
    struct Case {
        Mode key;
        bool startsIn[4]; // pressed in VIEW, EDIT, ADD, QUERY
    };
    const Case cases[] = {
        {Mode::View, {true, false, false, false}}, // reloads in VIEW
        {Mode::Edit, {true, false, false, false}}, // again in EDIT: no second transaction
        {Mode::Add, {true, false, false, false}},  // again in ADD: the run entered stays
        {Mode::Query, {true, false, false, true}}, // again in QUERY: the examples cleared
    };
    const Mode modes[] = {Mode::View, Mode::Edit, Mode::Add, Mode::Query};
    // m picks the same place in modes and in startsIn, so both keep the order VIEW, EDIT, ADD,
    // QUERY. The query key in ADD is m = 2 and is refused.
    for (const auto& c : cases)
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(sheet::keyStartsMode(c.key, modes[m]), c.startsIn[m])
                << sheet::modeCaption(c.key) << " key in " << sheet::modeCaption(modes[m]);
}

class ModeSessionTest : public runstest::RunsFileTest {
protected:
    void SetUp() override {
        RunsFileTest::SetUp();
        openWith(sheettest::sampleRuns(5));
    }
    void expectColumn(Column column, const char* after) {
        // Both QUERY columns expect Mode::Query, so what tells them apart is the controls:
        // browsing turns the navigator On and Start Query Off.
        const Mode modes[] = {Mode::View, Mode::Edit, Mode::Add, Mode::Query, Mode::Query};
        EXPECT_EQ(s().mode(), modes[column]) << after;
        for (const auto& row : kExpected)
            EXPECT_EQ(shownAs(row.control, sheet::controlState(row.control, s())),
                      row.state[column])
                << after << ": " << row.name;
    }
    // One condition on the run number: among the sample runs "2" finds one run and "99" none.
    static std::vector<store::PrefixCondition> runIs(const char* run) {
        return {{"run", run, store::PrefixKind::Example}};
    }
};

TEST_F(ModeSessionTest, EveryControlStateAfterEveryTransition) {
    expectColumn(View, "at start");
    s().enterEdit();
    expectColumn(Edit, "VIEW -> EDIT");
    // Deleting does not end EDIT; the session stays there until the edit is saved or rolled back.
    s().deleteRecord();
    expectColumn(Edit, "Delete Record -> EDIT");
    s().afterSave(s().saveEdit());
    expectColumn(View, "EDIT Save -> VIEW");
    s().enterEdit();
    s().rollbackEdit();
    expectColumn(View, "EDIT Cancel -> VIEW");
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    expectColumn(Add, "VIEW -> ADD");
    // A save leaves ADD running, and the next run is begun by a call of its own.
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    expectColumn(Add, "ADD Save -> ADD");
    s().quitAdd();
    expectColumn(View, "ADD Quit -> VIEW");
    s().blankQuery();
    expectColumn(QueryTyping, "VIEW -> QUERY");
    // A search that finds nothing returns 0 and leaves the racer typing, with Start Query still
    // On.
    EXPECT_EQ(s().startQuery(runIs("99")), 0);
    expectColumn(QueryTyping, "Start Query finding nothing");
    EXPECT_EQ(s().startQuery(runIs("2")), 1);
    expectColumn(QueryBrowsing, "Start Query finding runs");
    // Coming from browsing, this has to lead back to the typing column: Start Query On again and
    // the navigator Off.
    s().setMode(Mode::Query);
    s().blankQuery();
    expectColumn(QueryTyping, "QUERY -> QUERY");
    EXPECT_EQ(s().startQuery(runIs("3")), 1);
    s().returnToDatabase(3);
    expectColumn(View, "QUERY Return -> VIEW");
    s().reopenAt(s().place());
    expectColumn(View, "VIEW -> VIEW");
}

TEST_F(ModeSessionTest, TheViewKeyReloadsTheSameRunAndTypingInViewStoresNothing) {
    goTo("3");
    s().setValue("quarter", "9.99"); // typed in VIEW: shown only
    // Reopening at the current place reads run 3 again, so 9.99 gives way to the stored 10.53.
    s().reopenAt(s().place());
    EXPECT_EQ(shownRun(), "3");
    EXPECT_EQ(shown("quarter"), "10.53");
    EXPECT_EQ(s().records().recordCount(), 5);
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 3")[0][0], "10.53");
    s().setValue("comments", "typed in view");
    s().step(store::Step::First);
    s().step(store::Step::Last);
    EXPECT_EQ(sql("SELECT quarter, comments FROM Runs WHERE run = 5")[0],
              (runstest::Row{"10.55", std::nullopt}));
}

// Only in EDIT does a step write the run left (so the window asks about its slip first).
TEST_F(ModeSessionTest, OnlyAStepInEditStoresTheRunLeft) {
    // From run 5 to 4 and back, so the value returned is what the session reads again for run 5
    // rather than what was typed.
    const auto stepAwayAndBack = [this] {
        s().step(store::Step::Previous);
        s().step(store::Step::Next);
        return shown("quarter");
    };
    EXPECT_FALSE(sheet::stepStoresTheRunLeft(s()));
    s().setValue("quarter", "9.99");
    EXPECT_EQ(stepAwayAndBack(), "10.55");
    s().enterEdit();
    EXPECT_TRUE(sheet::stepStoresTheRunLeft(s()));
    s().setValue("quarter", "9.98");
    EXPECT_EQ(stepAwayAndBack(), "9.98") << "stored inside the edit transaction";
    // Takes back the 9.98 written by the step, which is why the last query finds 10.55 again.
    s().rollbackEdit();
    s().blankQuery();
    EXPECT_FALSE(sheet::stepStoresTheRunLeft(s()));
    s().returnToDatabase(std::nullopt);
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "10.55");
}

TEST_F(ModeSessionTest, ARunPickedInTheRunLogIsShownInViewOnly) {
    struct Case {
        int position;
        bool shown;
    };
    // Positions count from 0, so five runs have 0 to 4; -1 and 5 lie just outside.
    const Case inView[] = {{0, true}, {4, true}, {-1, false}, {5, false}};
    for (const auto& c : inView)
        EXPECT_EQ(sheet::showsRunPickedInLog(s(), c.position), c.shown) << c.position;
    s().enterEdit();
    // Position 0 was accepted in VIEW, so a refusal here and below comes from the mode.
    EXPECT_FALSE(sheet::showsRunPickedInLog(s(), 0)) << "EDIT";
    s().rollbackEdit();
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_FALSE(sheet::showsRunPickedInLog(s(), 0)) << "ADD";
    s().quitAdd();
    s().blankQuery();
    ASSERT_EQ(s().startQuery({{"run", "1", store::PrefixKind::Example}}), 1);
    EXPECT_FALSE(sheet::showsRunPickedInLog(s(), 0)) << "QUERY";
}

TEST_F(ModeSessionTest, TheNavigatorStopsAtBothEnds) {
    struct Step {
        store::Step key;
        const char* run;
    };
    // Starts on run 5. Next after the stopped Previous must reach run 2: had the position slipped
    // to before the first run, it would only get to 1.
    const Step steps[] = {
        {store::Step::Next, "5"},                                // past the last run stays on it
        {store::Step::First, "1"}, {store::Step::Previous, "1"}, // before the first run stays on it
        {store::Step::Next, "2"},  {store::Step::Last, "5"},
    };
    for (const auto& st : steps) {
        s().step(st.key);
        EXPECT_EQ(shownRun(), st.run);
    }
}

} // namespace
