// The panels made from the table of controls (fields.h) and what the sheet offers the
// windows beside it: the Tab key's order, the boxes each control sits in, and the signals and calls
// the tuners use instead of reaching into the sheet.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <set>
#include <string_view>

#include "fixture.h"
#include "sheet/fields.h"
#include "sheet/formbinder.h"

using namespace sheettest;

namespace {

// The sheet on one database of three runs, open at the last of them, run 3. Its date is fixed and
// the run before it has none, so the tests can tell a dated run from an undated one.
class PanelsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        auto runs = sampleRuns(3);
        // Run 2, which navprev reaches from run 3: with the field gone, shownDate has to give an
        // invalid date there.
        runs[1].erase("racedate");
        runs[2]["racedate"] = "2026-05-11";
        open({{"Runs", runs}});
    }
};

TEST_F(PanelsTest, TabFollowsTheSheetTopToBottomAndLeftToRight) {
    // One entry per stop, compared in neighbouring pairs. oldrun stands between Option2 and
    // Option3, so Tab goes from the choice of a run number straight to its box.
    const char* order[] = {
        "pressmb",    "presshg",  "weatherlog",  "tempc",    "tempf",       "humid",    "wetbulb",
        "wetbulbf",   "Option1",  "Option2",     "oldrun",   "Option3",     "prevhcf",  "prevet",
        "prevts",     "class",    "tsratio",     "tsused",   "calc",        "datepick", "combo1",
        "reaction",   "sixty",    "threethirty", "sixsixty", "sixsixtymph", "thousand", "quarter",
        "quartermph", "comments", "Command4"};
    // Each listed control is followed by the next; unlisted focus stops (the date
    // picker's own parts, a combo box's line edit) may lie in between.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget* from = w(order[i]);
        QWidget* to = w(order[i + 1]);
        // Qt's focus chain holds widgets that Tab itself would skip, so the next link is often not
        // the next stop and the loop has to look further.
        QWidget* x = from->nextInFocusChain();
        int steps = 0;
        // The chain is a ring: coming back to the start means the target was not met. Ten steps
        // bound the search, so a control that has moved far away also fails.
        while (x != to && x != from && steps < 10) {
            // Four kinds of widget may lie between: one that contains the target, a part of the
            // starting control, one that does not take Tab, and a hidden one. Anything else would
            // get the focus first.
            EXPECT_TRUE(x->isAncestorOf(to) || from->isAncestorOf(x) ||
                        (x->focusPolicy() & Qt::TabFocus) == 0 || !x->isVisibleTo(sheet_.get()))
                << order[i] << " -> " << x->objectName().toStdString() << " before "
                << order[i + 1];
            x = x->nextInFocusChain();
            ++steps;
        }
        // Fails too when the loop gave up, since x is then some other widget or the start again.
        EXPECT_EQ(x, to) << order[i] << " is followed by " << order[i + 1];
    }
}

TEST_F(PanelsTest, EachControlSitsInItsPanelBesideItsCaption) {
    // A control and the object name of the nearest group box around it.
    struct Case {
        const char* control;
        const char* box;
    };
    // The last two entries are query boxes: they have to sit in the same panel as the control
    // whose field they ask for.
    const Case cases[] = {
        {"pressmb", "boxPressure"},  {"tempf", "boxTemperature"},     {"wetbulbf", "boxHumidity"},
        {"oldrun", "boxBaseline"},   {"prevts", "boxBaseline"},       {"tsratio", "boxClass"},
        {"relalt", "boxResults"},    {"predts", "boxResults"},        {"calc", "boxResults"},
        {"run", "boxRun"},           {"datepick", "boxRun"},          {"combo1", "boxRun"},
        {"thousand", "boxRun"},      {"quartermph", "boxQuarter"},    {"comments", "boxComments"},
        {"Command4", "boxComments"}, {"pressmbquery", "boxPressure"}, {"runquery", "boxRun"}};
    for (const auto& c : cases) {
        QWidget* x = w(c.control);
        ASSERT_NE(x, nullptr);
        QGroupBox* box = nullptr;
        // Climbs from the parent and stops at the first group box, so with one box inside another
        // the inner one counts.
        for (QWidget* p = x->parentWidget(); p && !box; p = p->parentWidget())
            box = qobject_cast<QGroupBox*>(p);
        ASSERT_NE(box, nullptr) << c.control;
        EXPECT_EQ(box->objectName(), c.box) << c.control;
    }
    // The boxes and their titles, left column to right.
    const std::pair<const char*, const char*> titles[] = {{"boxPressure", "Barometric Pressure"},
                                                          {"boxTemperature", "Temperature"},
                                                          {"boxHumidity", "Relative Humidity"},
                                                          {"boxBaseline", "Baseline"},
                                                          {"boxClass", "Class"},
                                                          {"boxResults", "Results"},
                                                          {"boxRun", "Run"},
                                                          {"boxComments", "Comments"}};
    for (const auto& [name, title] : titles)
        EXPECT_EQ(w<QGroupBox>(name)->title(), title);
    EXPECT_EQ(w<QAbstractButton>("Option2")->text(), "Use Run No.");
    // Nothing has been calculated in this test, so the hint under the prediction is still empty.
    EXPECT_EQ(w<QLabel>("predtshint")->text(), "");
}

TEST_F(PanelsTest, ExportKeysAndTunerEntriesAreSignalsOfTheSheet) {
    // takeFirst below empties the spy on each round, which is why the count expected is 1 for each
    // key and not a running total.
    QSignalSpy exports(sheet_.get(), &sheet::RunSheet::exportRequested);
    const std::pair<const char*, sheet::ExportScope> keys[] = {
        {"export", sheet::ExportScope::Shown},
        {"all", sheet::ExportScope::All},
        {"prior", sheet::ExportScope::Prior},
        {"post", sheet::ExportScope::Post}};
    for (const auto& [key, scope] : keys) {
        trigger(key);
        ASSERT_EQ(exports.count(), 1) << key;
        EXPECT_EQ(exports.takeFirst().at(0).value<sheet::ExportScope>(), scope) << key;
    }
    QSignalSpy tuners(sheet_.get(), &sheet::RunSheet::tunerRequested);
    // The signal carries the entry's place in kTunerEntries, not its name, so reordering that
    // table changes what a receiver is told.
    for (std::size_t i = 0; i < sheet::kTunerEntries.size(); ++i) {
        const std::string entry(sheet::kTunerEntries[i].objectName);
        trigger(entry.c_str());
        ASSERT_EQ(tuners.count(), 1) << entry;
        EXPECT_EQ(tuners.takeFirst().at(0).value<std::size_t>(), i) << entry;
    }
}

TEST_F(PanelsTest, ModeChangesAreSignalled) {
    // The spy is made after SetUp has opened the sheet, so mode changes during opening are not
    // counted.
    QSignalSpy modes(sheet_.get(), &sheet::RunSheet::modeChanged);
    trigger("edit");
    click("canceledits");
    trigger("query");
    // Exactly one signal for each step: edit gives Edit, canceledits gives View, query gives
    // Query. A repeated signal would make the count 4.
    ASSERT_EQ(modes.count(), 3);
    EXPECT_EQ(modes.at(0).at(0).value<sheet::Mode>(), sheet::Mode::Edit);
    EXPECT_EQ(modes.at(1).at(0).value<sheet::Mode>(), sheet::Mode::View);
    EXPECT_EQ(modes.at(2).at(0).value<sheet::Mode>(), sheet::Mode::Query);
}

TEST_F(PanelsTest, TheRunShownAsATunerTakesIt) {
    // The map's keys are field names: the text of the control humid is found under "humidity".
    const auto run = sheet_->shownRunFields();
    EXPECT_EQ(run.at("run"), "3");
    EXPECT_EQ(run.at("racedate"), "2026-05-11");
    EXPECT_EQ(run.at("quarter"), text("quarter").toStdString());
    EXPECT_EQ(run.at("humidity"), text("humid").toStdString()) << "by field, not by control";
    EXPECT_EQ(run.count("comments"), 0u) << "only what a tuner may take";
    EXPECT_EQ(sheet_->shownDate(), QDate(2026, 5, 11));
    click("navprev");
    EXPECT_FALSE(sheet_->shownDate().isValid()) << "a run without a date";
}

TEST_F(PanelsTest, TheDatabaseMenuAndTunerEntriesOnAndOff) {
    sheet_->setDatabaseMenuEnabled(false);
    EXPECT_FALSE(sheet_->findChild<QMenu*>(QStringLiteral("mnudbase"))->isEnabled());
    // Index 1 is mnupredtuner. Its neighbour mnutstuner has to stay on, which shows that the call
    // touches the one entry.
    sheet_->setTunerEntryEnabled(1, false);
    EXPECT_TRUE(action("mnutstuner")->isEnabled());
    EXPECT_FALSE(action("mnupredtuner")->isEnabled());
    // The mode rule has the last word on the next return to VIEW.
    trigger("edit");
    // Cancelling returns to VIEW, and that turns both back on: what a caller switched off lasts
    // until then.
    click("canceledits");
    EXPECT_TRUE(sheet_->findChild<QMenu*>(QStringLiteral("mnudbase"))->isEnabled());
    EXPECT_TRUE(action("mnupredtuner")->isEnabled());
}

// Code finds a control by the field it shows: the lane's is the combo box it is picked
// in, and the never-shown labels other windows read carry the lane and the baseline
// options' flags.
static_assert(sheet::kSheetControls[sheet::indexOfName(sheet::controlOf("lane"))].kind ==
              sheet::ControlKind::Lane);
// The order is fixed: the lane first, then the three option flags in the order of kOptionFields.
// Moving an entry stops the build here.
static_assert(sheet::kMirrorLabels[0].field == "lane" &&
              sheet::kMirrorLabels[1].field == sheet::kOptionFields[0] &&
              sheet::kMirrorLabels[2].field == sheet::kOptionFields[1] &&
              sheet::kMirrorLabels[3].field == sheet::kOptionFields[2]);
// A round trip: from a field to its query box's name, from there to the table's entry, and back to
// the same field.
static_assert(sheet::kSheetControls[sheet::indexOfName(sheet::queryBoxOf("run"))].field == "run");

} // namespace
