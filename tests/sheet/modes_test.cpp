// The run sheet's modes through the real window: every control as the mode table has
// it after each transition, the view key, the navigator's keys and the record counter.
// Which state each mode gives a control, and the runs each step shows, are the
// session's (modestate_test.cpp).
#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

// Presses the sheet's own keys in the real window and compares what the controls then show with a
// table written by hand. kModeTable gives each control one state per mode; stateOf reads the live
// action, menu or widget back as one of these states, and expectMode checks a whole column. The
// tests start from five runs with the last one shown, and the run numbers and counts they expect
// follow from that. Steps within a test build on each other, so their order matters.
enum State { Off, On, Hidden };

struct ModeRow {
    const char* control;
    State view, edit, add, query;
};

// Every control whose state the mode decides.
const ModeRow kModeTable[] = {
    {"view", On, Off, Off, Off},
    {"edit", On, On, Off, Off},
    {"add", On, Off, On, Off},
    {"query", On, Off, Off, On},
    {"print", On, On, On, On},
    {"printscreen", On, On, On, On},
    {"printdata", On, On, On, On},
    {"backup", On, On, On, On},
    {"create", On, On, On, On},
    {"delete", On, On, On, On},
    {"export", On, On, On, On},
    {"all", On, On, On, On},
    {"prior", On, On, On, On},
    {"post", On, On, On, On},
    {"mnudbase", On, Off, Off, Off},
    {"mnutstuner", On, Off, Off, Off},
    {"mnupredtuner", On, Off, Off, Off},
    {"mnufileexit", On, On, On, On},
    {"mnuhelp", On, On, On, On},
    {"calc", Off, On, On, Off},
    {"Data1", On, On, Off, Off},
    {"deletebutt", Off, On, Off, Off},
    {"updatebutt", Off, On, On, Off},
    {"quitbutt", Off, Off, On, Off},
    {"canceledits", Off, On, Off, Off},
    {"querybutt", Hidden, Hidden, Hidden, On},
    {"retbutt", Hidden, Hidden, Hidden, On},
    {"pressmbquery", Hidden, Hidden, Hidden, On},
    {"presshgquery", Hidden, Hidden, Hidden, On},
    {"tempcquery", Hidden, Hidden, Hidden, On},
    {"tempfquery", Hidden, Hidden, Hidden, On},
    {"prevhcfquery", Hidden, Hidden, Hidden, On},
    {"relaltquery", Hidden, Hidden, Hidden, On},
    {"hcfquery", Hidden, Hidden, Hidden, On},
    {"predetquery", Hidden, Hidden, Hidden, On},
    {"predtsquery", Hidden, Hidden, Hidden, On},
    {"runquery", Hidden, Hidden, Hidden, On},
    {"pressmb", On, On, On, Hidden},
    {"presshg", On, On, On, Hidden},
    {"tempc", On, On, On, Hidden},
    {"tempf", On, On, On, Hidden},
    {"prevhcf", On, On, On, Hidden},
    {"relalt", On, On, On, Hidden},
    {"hcf", On, On, On, Hidden},
    {"predet", On, On, On, Hidden},
    {"predts", On, On, On, Hidden},
    {"run", On, On, On, Hidden},
    {"datepicktick", Hidden, Hidden, Hidden, On},
    {"weatherlog", Off, On, On, Off},
};

class ModeTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5)}});
    }

    // Tries the name as an action, then as a menu, then as a widget. Actions and menus read as On
    // or Off, so Hidden in the table fits widgets only. A name that finds nothing reads as Off;
    // each row of the table has an On in some column, so it fails there.
    State stateOf(const char* name) {
        if (QAction* a = sheet_->findChild<QAction*>(QString::fromLatin1(name)))
            return a->isEnabled() ? On : Off;
        if (auto* m = sheet_->findChild<QMenu*>(QString::fromLatin1(name)))
            return m->menuAction()->isEnabled() ? On : Off;
        QWidget* x = w(name);
        if (!x)
            return Off;
        // isHidden tells whether the control itself was hidden; isVisible would also be false
        // because a parent is not shown.
        if (x->isHidden())
            return Hidden;
        return x->isEnabled() ? On : Off;
    }

    // The column runs from 0 for VIEW to 3 for QUERY, the order of the states in ModeRow: 2 wants
    // ADD as the status, view Off and quitbutt On. A mismatch does not stop the loop, so one call
    // names each control that differs.
    void expectMode(int column, const char* label) {
        const char* status[] = {"VIEW", "EDIT", "ADD", "QUERY"};
        EXPECT_EQ(text("status"), QString::fromLatin1(status[column])) << label;
        for (const auto& row : kModeTable) {
            const State want[] = {row.view, row.edit, row.add, row.query};
            EXPECT_EQ(stateOf(row.control), want[column]) << label << ": " << row.control;
        }
    }
};

TEST_F(ModeTest, EveryControlStateInEveryModeAndTransition) {
    expectMode(0, "at start");
    trigger("edit");
    expectMode(1, "VIEW -> EDIT");
    click("updatebutt");
    expectMode(0, "EDIT Save -> VIEW");
    trigger("edit");
    click("canceledits");
    expectMode(0, "EDIT Cancel -> VIEW");
    trigger("add");
    expectMode(2, "VIEW -> ADD");
    // Save keeps ADD going, where in EDIT it ended the mode; Quit is what leaves it.
    click("updatebutt");
    expectMode(2, "ADD Save -> ADD");
    click("quitbutt");
    expectMode(0, "ADD Quit -> VIEW");
    trigger("query");
    expectMode(3, "VIEW -> QUERY");
    trigger("query");
    expectMode(3, "QUERY -> QUERY");
    click("retbutt");
    expectMode(0, "QUERY Return -> VIEW");
    trigger("view");
    expectMode(0, "VIEW -> VIEW");
}

TEST_F(ModeTest, StartShowsLastRunOfFirstRunDatabase) {
    EXPECT_EQ(text("dbname"), "Runs");
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("recordcounter"), "5");
    EXPECT_EQ(text("quarter"), "10.55");
    EXPECT_EQ(sheet_->windowTitle(), "Brenholm Racing Ltd - Dravlin Database");
}

TEST_F(ModeTest, QueryBoxesLieExactlyOverTheirControls) {
    const std::pair<const char*, const char*> pairs[] = {
        {"pressmbquery", "pressmb"}, {"presshgquery", "presshg"}, {"tempcquery", "tempc"},
        {"tempfquery", "tempf"},     {"prevhcfquery", "prevhcf"}, {"relaltquery", "relalt"},
        {"hcfquery", "hcf"},         {"predetquery", "predet"},   {"predtsquery", "predts"},
        {"runquery", "run"}};
    std::map<std::string, QRect> covered;
    // Taken before the key is pressed, while the covered controls are still shown, to compare with
    // the boxes that replace them.
    for (auto& [q, c] : pairs)
        covered[c] = w(c)->geometry();
    trigger("query");
    // Lets layout and focus events still waiting be handled before positions and focus are read.
    QApplication::processEvents();
    for (auto& [q, c] : pairs)
        EXPECT_EQ(w(q)->geometry(), covered[c]) << q;
    EXPECT_TRUE(w<QCheckBox>("datepicktick")->isVisible());
    EXPECT_FALSE(w<QCheckBox>("datepicktick")->isChecked());
    EXPECT_EQ(text("datepick"), "") << "no date until ticked";
    EXPECT_EQ(QApplication::focusWidget(), w("pressmbquery"));
}

TEST_F(ModeTest, ViewKeyReloadsSameRunWithFocusInPressure) {
    // From run 5 to 4 to 3, so that a reload that jumped to the last run would show.
    click("navprev");
    click("navprev");
    ASSERT_EQ(text("run"), "3");
    type("quarter", "9.99"); // typed in VIEW: shown only
    trigger("view");
    EXPECT_EQ(text("run"), "3");
    EXPECT_EQ(text("quarter"), "10.53");
    EXPECT_EQ(text("recordcounter"), "5");
    EXPECT_EQ(QApplication::focusWidget(), w("pressmb"));
}

TEST_F(ModeTest, NavigatorKeysShowTheRunTheyMoveTo) {
    // Each key starts from the run the one before reached: 5 to 1, on to 2, to 5, back to 4.
    const std::pair<const char*, const char*> keys[] = {
        {"navfirst", "1"}, {"navnext", "2"}, {"navlast", "5"}, {"navprev", "4"}};
    for (const auto& [key, run] : keys) {
        click(key);
        EXPECT_EQ(text("run"), run) << key;
    }
}

TEST_F(ModeTest, TypingInViewStoresNothing) {
    type("quarter", "9.00");
    type("comments", "typed in view");
    // Leaving run 5 and coming back makes the sheet show it afresh, so typed text that had been
    // stored would turn up here.
    click("navfirst");
    click("navlast");
    EXPECT_EQ(text("quarter"), "10.55");
    EXPECT_EQ(text("comments"), "");
}

// Five runs become six once the added one is saved. Cancel Edits drops the first deletion and Save
// keeps the second, so the count ends at five.
TEST_F(ModeTest, CounterRules) {
    // Mode keys, Cancel Edits and Delete Record leave it; Save and Quit set it.
    trigger("add");
    EXPECT_EQ(text("recordcounter"), "5");
    click("updatebutt");
    EXPECT_EQ(text("recordcounter"), "6");
    click("quitbutt");
    EXPECT_EQ(text("recordcounter"), "6");
    trigger("edit");
    // Set up before the click, because the deletion opens a modal window and the click does not
    // return until that is closed.
    onNextModal([](QWidget* m) { m->findChild<QAbstractButton*>("Command1")->click(); });
    click("deletebutt");
    EXPECT_EQ(text("recordcounter"), "6");
    click("canceledits");
    EXPECT_EQ(text("recordcounter"), "6");
    trigger("edit");
    onNextModal([](QWidget* m) { m->findChild<QAbstractButton*>("Command1")->click(); });
    click("deletebutt");
    click("updatebutt");
    EXPECT_EQ(text("recordcounter"), "5");
}

TEST_F(ModeTest, ToolbarKeysInOrderWithTooltips) {
    auto* bar = w("Toolbar1");
    ASSERT_NE(bar, nullptr);
    const char* keys[] = {"view",   "edit",   "add",    "query", "print",
                          "backup", "create", "delete", "export"};
    const char* tips[] = {"View files",     "Edit files",   "Add files",
                          "Query Database", "Print",        "Back-up Data",
                          "Create new D/B", "Delete a D/B", "Export Data"};
    // keys and tips run in parallel, so an added key needs its tooltip at the same index and a
    // higher bound here.
    for (int i = 0; i < 9; ++i) {
        QAction* a = action(keys[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(tips[i]));
        EXPECT_FALSE(a->icon().isNull()) << keys[i];
    }
    // Twelve buttons, separators included, in order.
    QStringList order;
    // A QWidgetAction is listed under the name of the widget it puts into the bar, not its own, so
    // a name can differ from the one in keys: printbutton for print.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            order << "|";
        else if (auto* wa = qobject_cast<QWidgetAction*>(a))
            order << wa->defaultWidget()->objectName();
        else
            order << a->objectName();
    }
    EXPECT_EQ(order.join(','),
              "view,edit,add,|,query,printbutton,backup,|,create,delete,|,exportbutton");
}

} // namespace
