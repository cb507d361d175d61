// The tuner windows themselves: the worked examples to the last digit, every message of
// the fits, what stays written after a failure, the record display, counter, Clear
// Tuner, Delete Record, Quit Tuner, the menus and the charts.
#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QScatterSeries>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "calc/numbers.h"
#include "store/testaccess.h"
#include "tunerfixture.h"
#include "tuners/predtuner.h"
#include "ui/help.h"

using namespace tunertest;

namespace {

// The four runs of the throttle-stop example, dated in run order.
std::vector<RunFields> fourRuns() {
    // The quarter times put the runs in the order 2, 4, 1, 3, which differs from the order they
    // are stored in, so a test can tell a sorted tuner from an unsorted one.
    return {tunerRun(1, "2026-05-10", "10.50", "1.02", "1.20"),
            tunerRun(2, "2026-05-11", "10.30", "1.00", "1.00"),
            tunerRun(3, "2026-05-12", "10.60", "1.05", "1.30"),
            tunerRun(4, "2026-05-13", "10.45", "1.01", "1.10")};
}

class TsWindowTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        openWith({{"Runs", fourRuns(), 0.05f, 0.2f}});
        win = openTs();
        ASSERT_NE(win, nullptr);
    }
    // Imports every run and throws away the messages this gives, so that a later check sees those
    // of the calculation alone.
    void importAll() {
        trigger("all");
        messages();
    }
    // Returns what the ratio box shows after the click. A failed calculation leaves the box as it
    // was, so the text may be that of an earlier success.
    QString calculate(const QString& index) {
        typeIn(win, "index", index);
        clickIn(win, "tscalc");
        return textIn(win, "ratiocalc");
    }
    // The run numbers in the order the navigator goes through them.
    QStringList browse() {
        // Reads the order the window goes through, which a query on the table would not show. The
        // number of steps comes from the table, because navnext stays on the last record and gives
        // no sign of the end. The display is left on the last record.
        QStringList runs;
        clickIn(win, "navfirst");
        for (int i = 0; i < tunerCount("tstuner"); ++i) {
            runs << textIn(win, "runtuner");
            clickIn(win, "navnext");
        }
        return runs;
    }
    QWidget* win = nullptr;
};

TEST_F(TsWindowTest, LoadsEmptyWithItsDesignState) {
    EXPECT_EQ(win->windowTitle(), "Brenholm Racing Ltd - Dravlin Database - Throttle Stop Tuner");
    EXPECT_EQ(win->objectName(), "Form7");
    EXPECT_FALSE(win->isModal());
    // A blank counter and "0" are different states: blank is a tuner loaded on an empty table, "0"
    // is one that was emptied while open.
    EXPECT_EQ(textIn(win, "recordcountertuner"), "") << "loaded on an empty table";
    EXPECT_EQ(textIn(win, "dbnametuner"), "Runs");
    EXPECT_EQ(textIn(win, "index"), "");
    EXPECT_EQ(textIn(win, "ratiocalc"), "");
    EXPECT_FALSE(in(win, "tstunerexport")->isVisible());
    EXPECT_EQ(in<QAbstractButton>(win, "tstunerexport")->text(), "Accept TS Ratio");
    for (const char* name :
         {"tsData1",       "navfirst",     "navprev",       "navnext",    "navlast",
          "tstunerclear",  "tsdeletebutt", "quittuner",     "tscalc",     "pressmbtuner",
          "presshgtuner",  "tempctuner",   "tempftuner",    "humidtuner", "wetbulbctuner",
          "wetbulbftuner", "runtuner",     "racedatetuner", "hcftuner",   "predtstuner",
          "quartertuner",  "tschart"})
        EXPECT_NE(in(win, name), nullptr) << name;
    EXPECT_TRUE(messages().isEmpty()) << "an empty tuner opens without a message";
    EXPECT_EQ(ui::helpTopic(in(win, "index")), "ts-tuner");
}

// The tuner keeps its style sheet over the run sheet's own look: a mark still shows,
// and goes with the typo.
TEST_F(TsWindowTest, ANumberBoxThatIsNoNumberShowsItsRedFrame) {
    auto* index = win->findChild<QWidget*>(QStringLiteral("index"));
    ASSERT_NE(index, nullptr);
    // Reads the colour at the left edge, halfway down. The image is in device pixels, so the
    // height is scaled: a box 30 high at 150 % is read at 15 * 1.5 = 22.5, rounded to 23. Column 0
    // needs no scaling.
    const auto edge = [index] {
        const QImage image = index->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(QPoint(0, qRound(index->height() / 2 * ratio)));
    };
    const QColor red(0xb3, 0x26, 0x1e);
    // The comma makes this text no number. The property is checked before the pixel, so a failure
    // tells a missed typo from a frame that is not drawn.
    typeIn(win, "index", "10,4");
    ASSERT_TRUE(index->property("badNumber").toBool());
    EXPECT_EQ(edge(), red);
    typeIn(win, "index", "10.4");
    EXPECT_NE(edge(), red);
}

TEST_F(TsWindowTest, WorkedExampleToTheLastDigit) {
    importAll();
    EXPECT_EQ(textIn(win, "recordcountertuner"), "4");
    EXPECT_EQ(calculate("10.5"), "0.02992533");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(in(win, "tstunerexport")->isVisible());
    // Calculate leaves the records sorted by standardised ET, and the navigator follows that
    // order.
    EXPECT_EQ(browse(), (QStringList{"2", "4", "1", "3"})) << "ordered by standardised ET";
    // The same runs with another index give another ratio, so with four runs the index takes part
    // in the fit. The texts carry seven significant digits.
    EXPECT_EQ(calculate("10.4"), "0.002283086");
    // Every record carries its standardised ET, as a number that sorts.
    const auto rows = sql("SELECT run, round(standardet, 6), typeof(standardet) FROM tstuner "
                          "ORDER BY standardet");
    // Times are brought to the mean HCF of the records, here 1.02, with the exponent 0.2: run 2
    // gives 10.30 * (1.02 / 1.00)^0.2 = 10.340874 and run 3 gives 10.60 * (1.02 / 1.05)^0.2 =
    // 10.538724. The type matters for the sort, since as text "9.9" would come after "10.3".
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(*rows[0][0], "2");
    EXPECT_EQ(*rows[0][1], "10.340874");
    EXPECT_EQ(*rows[3][1], "10.538724");
    EXPECT_EQ(*rows[0][2], "real");
}

TEST_F(TsWindowTest, TwoRunsAndTheirChart) {
    click("navfirst");
    trigger("export"); // run 1, the face of the key
    click("navnext");
    trigger("export");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "2");
    // The mean HCF is 1.01, which standardises the times to 10.479331 and 10.320518, 0.158812
    // apart. The settings differ by 0.2, and 0.2 / 0.158812 / 100 gives the ratio. The index has
    // no part in it, so text that is no number does no harm.
    EXPECT_EQ(calculate("abc"), "0.01259347") << "two runs do not read the index";
    auto* view = in<QChartView>(win, "tschart");
    ASSERT_NE(view, nullptr);
    // Starting from 0 makes a series that is missing fail in the same way as one that is empty.
    int points = 0, used = 0, line = 0;
    for (auto* s : view->chart()->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (s->name() == "Runs")
            points = xy->count();
        if (s->name() == "Used for the fit")
            used = xy->count();
        if (s->name() == "Fitted ratio")
            line = xy->count();
    }
    EXPECT_EQ(points, 2);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(line, 2);
    // Clear empties the series but leaves them in the chart, so the loop still finds them, with no
    // points.
    clickIn(win, "tstunerclear");
    for (auto* s : view->chart()->series())
        EXPECT_EQ(qobject_cast<QXYSeries*>(s)->count(), 0) << "the chart follows a clear";
}

TEST_F(TsWindowTest, MessagesOfTheFit) {
    // Both the index and the records are missing here, and the index is the one reported: it is
    // checked first. With an index typed, a counter that is blank, 1 or 0 gives the same message.
    clickIn(win, "tscalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{
                              plain("You must enter a valid Class Index to be able to calculate "
                                    "Throttle Stop Ratio")}));
    typeIn(win, "index", "10.5");
    clickIn(win, "tscalc");
    const auto tooFew =
        plain("Import at least two records into the Tuner before calculating Throttle Stop Ratio");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{tooFew})) << "blank counter";
    trigger("export");
    clickIn(win, "tscalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{tooFew})) << "counter 1";
    clickIn(win, "tstunerclear");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "0");
    clickIn(win, "tscalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{tooFew})) << "counter 0";
    EXPECT_FALSE(in(win, "tstunerexport")->isVisible());
    EXPECT_EQ(tunerCount("tstuner"), 0);
}

TEST_F(TsWindowTest, NegativeRatioIsShownReportedAndOffered) {
    // Run 2 on a higher TS setting than run 1 although quicker.
    store::rawExec(*db_, "UPDATE Runs SET tsused = '1.5' WHERE run = 2");
    click("navfirst");
    trigger("export");
    click("navnext");
    trigger("export");
    EXPECT_EQ(calculate("10.4"), "-0.01889021");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{plain(
                              "The calculated Throttle Stop Ratio is a negative value. This is "
                              "meaningless. More runs are needed in the Tuner to be able to "
                              "calculate an accurate value.")}));
    EXPECT_TRUE(in(win, "tstunerexport")->isVisible());
}

TEST_F(TsWindowTest, AFailureKeepsWhatWasWrittenAndTheRatioShown) {
    importAll();
    EXPECT_EQ(calculate("10.5"), "0.02992533");
    // A fourth run whose HCF is 0 arrives (first in the sorted order: no standardised ET).
    store::rawExec(*db_, "UPDATE Runs SET hcf = '0' WHERE run = 3");
    click("navfirst");
    click("navnext");
    click("navnext");
    trigger("export");
    messages();
    clickIn(win, "tscalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{warning(kIncomplete)}));
    EXPECT_EQ(textIn(win, "ratiocalc"), "0.02992533") << "the ratio box keeps its text";
    EXPECT_TRUE(in(win, "tstunerexport")->isVisible()) << "Accept stays shown";
    // The new record came first and stopped the fit: nothing after it was rewritten.
    const auto rows = sql("SELECT standardet FROM tstuner ORDER BY rowid");
    // By rowid the new record is the fifth, rows[4], although in the sorted order it comes first.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[4][0].has_value());
}

TEST_F(TsWindowTest, IncompleteDataAfterSortingKeepsTheOrder) {
    importAll();
    // Standardising needs the time and the HCF but not the setting, so this lets the first part of
    // Calculate finish, with its writes and its sort, and stops the fit that follows.
    store::rawExec(*db_, "UPDATE tstuner SET tsused = 'x'");
    typeIn(win, "index", "10.5");
    messages();
    clickIn(win, "tscalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{warning(kIncomplete)}));
    EXPECT_EQ(textIn(win, "ratiocalc"), "");
    EXPECT_FALSE(in(win, "tstunerexport")->isVisible());
    EXPECT_EQ(browse(), (QStringList{"2", "4", "1", "3"})) << "the order of the sort stays";
    // count of a column leaves nulls out, so 4 means that all the records were given their
    // standardised ET before the failure.
    EXPECT_EQ(*sql("SELECT count(standardet) FROM tstuner")[0][0], "4");
}

TEST_F(TsWindowTest, ChoosingTheTunerAgainReturnsToTheTablesOrder) {
    importAll();
    calculate("10.5");
    messages();
    // The window is open already, so this brings the same one forward: the order of the records
    // goes back to the table's, while the boxes keep their text.
    openTs();
    EXPECT_EQ(messages().size(), 1) << "the source message is shown again";
    EXPECT_EQ(browse(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(textIn(win, "ratiocalc"), "0.02992533") << "the window was not loaded afresh";
}

TEST_F(TsWindowTest, ImportIntoASortedTunerPutsNewRunsFirst) {
    importAll();
    calculate("10.5");
    click("navfirst");
    trigger("export");
    // The new copy of run 1 has no standardised ET yet, and a null sorts before any number. The
    // earlier copy keeps its place, so a run may be in the tuner twice.
    EXPECT_EQ(browse(), (QStringList{"1", "2", "4", "1", "3"}));
}

TEST_F(TsWindowTest, RecordDisplayFollowsTheNavigator) {
    importAll();
    EXPECT_EQ(textIn(win, "runtuner"), "1") << "first record after an import";
    EXPECT_EQ(textIn(win, "racedatetuner"), "10/05/2026");
    EXPECT_EQ(textIn(win, "pressmbtuner"), "1000");
    EXPECT_EQ(textIn(win, "presshgtuner"), "29.53");
    EXPECT_EQ(textIn(win, "tempctuner"), "20");
    EXPECT_EQ(textIn(win, "tempftuner"), "68");
    EXPECT_EQ(textIn(win, "humidtuner"), "50");
    EXPECT_EQ(textIn(win, "wetbulbctuner"), "14.1");
    EXPECT_EQ(textIn(win, "wetbulbftuner"), "57.4");
    EXPECT_EQ(textIn(win, "hcftuner"), "1.02");
    // Shown as typed, with the last zero: the field holds text, not a number.
    EXPECT_EQ(textIn(win, "predtstuner"), "1.20");
    EXPECT_EQ(textIn(win, "quartertuner"), "10.50");
    clickIn(win, "navlast");
    EXPECT_EQ(textIn(win, "runtuner"), "4");
    // Stepping past the end leaves the last record on show, which browse() relies on for its final
    // step.
    clickIn(win, "navnext");
    EXPECT_EQ(textIn(win, "runtuner"), "4") << "stays on the last";
    clickIn(win, "navprev");
    EXPECT_EQ(textIn(win, "runtuner"), "3");
}

TEST_F(TsWindowTest, DeleteRecordAndClear) {
    // With no records, Delete and Clear leave the counter blank. Neither turns it into "0".
    clickIn(win, "tsdeletebutt");
    clickIn(win, "tstunerclear");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "") << "nothing happens on an empty tuner";
    importAll();
    clickIn(win, "navfirst");
    clickIn(win, "tsdeletebutt");
    EXPECT_EQ(textIn(win, "runtuner"), "2") << "the next record after deleting the first";
    EXPECT_EQ(textIn(win, "recordcountertuner"), "3");
    clickIn(win, "navlast");
    clickIn(win, "tsdeletebutt");
    // Run 4 was the last, with no record after it to show, so the display falls back to run 3.
    EXPECT_EQ(textIn(win, "runtuner"), "3") << "the previous record otherwise";
    clickIn(win, "tstunerclear");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "0");
    EXPECT_EQ(textIn(win, "runtuner"), "");
    EXPECT_EQ(textIn(win, "dbnametuner"), "Runs") << "the source label stays";
    EXPECT_EQ(tunerCount("tstuner"), 0);
    trigger("export");
    clickIn(win, "tsdeletebutt");
    // Deleting the only record gives "0", as a Clear does, and not the blank of a fresh window.
    EXPECT_EQ(textIn(win, "recordcountertuner"), "0") << "deleting the only record";
}

TEST_F(TsWindowTest, MenusWhileOpenAndAfterQuit) {
    auto* dbMenu = sheet_->findChild<QMenu*>("mnudbase");
    EXPECT_FALSE(dbMenu->menuAction()->isEnabled());
    EXPECT_FALSE(action("mnupredtuner")->isEnabled());
    EXPECT_TRUE(action("mnutstuner")->isEnabled()) << "its own entry stays usable";
    importAll();
    clickIn(win, "tstunerclear");
    EXPECT_FALSE(dbMenu->menuAction()->isEnabled()) << "clearing does not enable the menu";
    clickIn(win, "quittuner");
    // The window object can still be asked after Quit, because no deferred deletion has been run
    // at this point.
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(dbMenu->menuAction()->isEnabled());
    EXPECT_TRUE(action("mnupredtuner")->isEnabled());
    EXPECT_EQ(text("dbname"), "Runs");
}

TEST_F(TsWindowTest, ViewModeEnablesTheMenusWhileOpenAndTheCloseBoxActsAsQuit) {
    // View mode turns the menus on again although a tuner is open, which is how both tuners come
    // to be open together.
    trigger("view");
    auto* dbMenu = sheet_->findChild<QMenu*>("mnudbase");
    EXPECT_TRUE(dbMenu->menuAction()->isEnabled());
    EXPECT_TRUE(action("mnupredtuner")->isEnabled());
    QWidget* pred = openPred();
    EXPECT_FALSE(action("mnutstuner")->isEnabled());
    trigger("export");
    EXPECT_EQ(tunerCount("tstuner"), 1) << "with both open the Throttle Stop Tuner receives";
    EXPECT_EQ(tunerCount("predtuner"), 0);
    pred->close(); // the close box
    // The menu comes back when the last tuner closes, not the first one.
    EXPECT_FALSE(dbMenu->menuAction()->isEnabled()) << "the Throttle Stop Tuner is still open";
    EXPECT_TRUE(action("mnupredtuner")->isEnabled());
    win->close();
    EXPECT_TRUE(dbMenu->menuAction()->isEnabled());
    EXPECT_TRUE(action("mnutstuner")->isEnabled());
}

TEST_F(TsWindowTest, QuitInEditLeavesTheMenusToTheMode) {
    trigger("edit");
    clickIn(win, "quittuner");
    // Quit alone does not decide the menu's state: the sheet is still in edit mode, which keeps it
    // off until the edit is cancelled.
    EXPECT_FALSE(sheet_->findChild<QMenu*>("mnudbase")->menuAction()->isEnabled());
    click("canceledits");
    EXPECT_TRUE(sheet_->findChild<QMenu*>("mnudbase")->menuAction()->isEnabled());
}

TEST_F(TsWindowTest, EachOpeningAfterAQuitLoadsAfresh) {
    importAll();
    calculate("10.5");
    clickIn(win, "quittuner");
    // Carries out pending deferred deletions now, so the old window cannot be found or reused by
    // the next opening. From here on win must not be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages();
    QWidget* again = openTs();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(textIn(again, "index"), "");
    EXPECT_EQ(textIn(again, "ratiocalc"), "");
    EXPECT_FALSE(in(again, "tstunerexport")->isVisible());
    // The records stay in the table after Quit, so a window loaded on them shows their number at
    // once. The sort of the last calculation is not kept.
    EXPECT_EQ(textIn(again, "recordcountertuner"), "4");
    EXPECT_EQ(textIn(again, "runtuner"), "1") << "table order, first record";
}

// --- ET Prediction Tuner --------------------------------------------------------------------

class PredWindowTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // The second run has the awkward inputs: a blank class, no throttle stop ratio, and a
        // baseline of its own, 10.6 at HCF 1.03, from which its gamma can be worked by hand.
        RunFields r2 = tunerRun(2, "2026-05-11", "10.48", "1", "1.1");
        r2["class"] = "";
        r2["prevet"] = "10.6";
        r2["prevhcf"] = "1.03";
        r2["predet"] = "10.5385";
        r2.erase("tsratio");
        openWith({{"Runs", {tunerRun(1, "2026-05-10", "10.55", "1.02", "1.2"), r2}, 0.05f, 0.2f}});
        win = openPred();
        ASSERT_NE(win, nullptr);
    }
    QWidget* win = nullptr;
    // The controls that stay hidden until a calculation succeeds, captions included. Accept is
    // checked separately.
    const std::vector<const char*> results = {"resultsbox",
                                              "newpredet",
                                              "class",
                                              "quartlessindex",
                                              "origlessrevised",
                                              "newpredetcaption",
                                              "classcaption",
                                              "quartlessindexcaption",
                                              "origlessrevisedcaption"};
};

TEST_F(PredWindowTest, LoadsWithResultsHidden) {
    EXPECT_EQ(win->windowTitle(), "Brenholm Racing Ltd - Dravlin Database - ET Prediction Tuner");
    EXPECT_EQ(win->objectName(), "Form8");
    for (const char* name : results)
        EXPECT_FALSE(in(win, name)->isVisible()) << name;
    EXPECT_FALSE(in(win, "predtunerexport")->isVisible());
    for (const char* name : {"predData1", "predtunerclear", "preddeletebutt", "predquittuner",
                             "predettuner", "quartertuner", "predchart"})
        EXPECT_NE(in(win, name), nullptr) << name;
    EXPECT_EQ(ui::helpTopic(win), "pred-tuner");
}

TEST_F(PredWindowTest, WorkedExampleToTheLastDigit) {
    trigger("all");
    clickIn(win, "predcalc");
    EXPECT_TRUE(messages().isEmpty());
    for (const char* name : results)
        EXPECT_TRUE(in(win, name)->isVisible()) << name;
    EXPECT_TRUE(in(win, "predtunerexport")->isVisible());
    EXPECT_EQ(in<QAbstractButton>(win, "predtunerexport")->text(), "Accept");
    EXPECT_EQ(textIn(win, "runtuner"), "1");
    EXPECT_EQ(textIn(win, "newpredet"), "10.5568");
    EXPECT_EQ(textIn(win, "class"), "10.5");
    // The quarter time less the class index, 10.55 - 10.5. For run 2 the class is blank and the
    // whole 10.48 is shown.
    EXPECT_EQ(textIn(win, "quartlessindex"), "0.05");
    // The sign is revised less original, whatever the name says: 10.5568 - 10.5416 = 0.0152, and
    // for run 2 10.5149 - 10.5385 = -0.0236.
    EXPECT_EQ(textIn(win, "origlessrevised"), "0.0152");
    EXPECT_EQ(textIn(win, "predettuner"), "10.5416");
    clickIn(win, "navnext");
    EXPECT_EQ(textIn(win, "newpredet"), "10.5149");
    EXPECT_EQ(textIn(win, "class"), "");
    EXPECT_EQ(textIn(win, "quartlessindex"), "10.48");
    EXPECT_EQ(textIn(win, "origlessrevised"), "-0.0236");
    auto* tuner = static_cast<tuners::PredictionTuner*>(win);
    // The exponent is the mean of the two gammas, (0.160058 + 0.385175) / 2, about 0.272617. It is
    // pending because nothing has been accepted yet.
    EXPECT_EQ(calc::sevenDigitText(*tuner->pendingExponent()), "0.2726168");
    const auto rows = sql("SELECT round(nostopet, 6), round(gamma, 6), newpredet, "
                          "origlessrevised FROM predtuner ORDER BY rowid");
    EXPECT_EQ(*rows[0][0], "10.533333");
    EXPECT_EQ(*rows[0][1], "0.160058");
    EXPECT_EQ(*rows[0][2], "10.5568");
    // Gamma is the exponent that carries the baseline to the run: ln(10.48 / 10.6) / ln(1 / 1.03)
    // = 0.385175. The revised prediction then uses the mean exponent: 10.6 * (1 / 1.03)^0.2726168
    // = 10.5149.
    EXPECT_EQ(*rows[1][1], "0.385175");
    EXPECT_EQ(*rows[1][3], "-0.0236");
}

TEST_F(PredWindowTest, OneRunAndItsChart) {
    click("navfirst");
    trigger("export");
    clickIn(win, "predcalc");
    // With a single run the mean is its own gamma, so the revised prediction lands on the run's
    // no-stop ET, 10.533333, rounded to four places.
    EXPECT_EQ(textIn(win, "newpredet"), "10.5333");
    EXPECT_EQ(textIn(win, "origlessrevised"), "-0.0083");
    auto* view = in<QChartView>(win, "predchart");
    ASSERT_NE(view, nullptr);
    for (auto* s : view->chart()->series()) {
        const int n = qobject_cast<QXYSeries*>(s)->count();
        if (s->name() == "Original prediction" || s->name() == "Revised prediction") {
            EXPECT_EQ(n, 1) << s->name().toStdString();
        }
        if (s->name() == "Perfect prediction") {
            EXPECT_EQ(n, 2);
        }
    }
}

TEST_F(PredWindowTest, AFailedWriteOfCalculateLeavesNoneOfItsWrites) {
    trigger("all");
    messages();
    // The second of the three writes (the gammas) is refused by the file.
    store::rawExec(*db_, "CREATE TRIGGER refusegamma BEFORE UPDATE OF gamma ON predtuner "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // ABORT by itself undoes just the statement that set off the trigger. The earlier write is
    // gone too only if the writes of Calculate share one transaction, and the nulls below show
    // that they do.
    clickIn(win, "predcalc");
    EXPECT_EQ(messages().size(), 1) << "the racer is told";
    for (const auto& row :
         sql("SELECT nostopet, quartlessindex, gamma, newpredet, origlessrevised FROM predtuner"))
        for (const auto& cell : row)
            EXPECT_FALSE(cell.has_value()) << "the first write went with the second";
    EXPECT_FALSE(in(win, "predtunerexport")->isVisible()) << "nothing to accept";
}

TEST_F(PredWindowTest, MessagesAndWhatStays) {
    clickIn(win, "predcalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{warning("No records stored in Tuner.")}));
    trigger("all");
    clickIn(win, "predcalc");
    messages();
    // The second run's HCF now equals its baseline HCF.
    store::rawExec(*db_, "UPDATE predtuner SET hcf = '1.03' WHERE run = '2'");
    // The null and the 5 are markers: had the failed calculation gone as far as writing these
    // fields, they would be replaced.
    store::rawExec(*db_, "UPDATE predtuner SET newpredet = NULL, gamma = 5 WHERE run = '2'");
    clickIn(win, "predcalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{warning(kIncomplete)}));
    for (const char* name : results)
        EXPECT_TRUE(in(win, name)->isVisible()) << "results already shown stay: " << name;
    const auto rows = sql("SELECT quartlessindex, gamma, newpredet FROM predtuner ORDER BY rowid");
    EXPECT_EQ(*rows[1][0], "10.48") << "written before the failure";
    EXPECT_EQ(*rows[1][1], "5.0") << "not reached: as it was";
    EXPECT_FALSE(rows[1][2].has_value());
    clickIn(win, "predtunerclear");
    clickIn(win, "predcalc");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{warning("No records stored in Tuner.")}));
}

// Each kind's row gives the File menu its entry, in the kinds' order, and the window
// that entry opens on the kind's table; opening one turns the other kinds' entries off.
class KindsTest : public TunerTest {};

TEST_F(KindsTest, EachRowsEntryOpensItsWindowOnItsTable) {
    openWith({{"Runs", fourRuns(), 0.05f, 0.2f}});
    const auto acts = sheet_->findChild<QMenu*>("mnufile")->actions();
    const auto& kinds = app::kTunerKinds;
    // The sheet's own entries serve the program's kinds: none is made twice.
    qsizetype tunerEntries = 0;
    // Counts the pairs of action and kind with the same name. A duplicate entry would make the sum
    // too large, a missing one too small.
    for (QAction* a : acts)
        for (const auto& kind : kinds)
            tunerEntries += a->objectName().toStdString() == kind.menu.objectName;
    EXPECT_EQ(tunerEntries, static_cast<qsizetype>(kinds.size()));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string entry(kinds[k].menu.objectName);
        SCOPED_TRACE(entry);
        QAction* a = action(entry.c_str());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), kinds[k].menu.text);
        // The entries have to stand side by side in the order of the kinds: entry k is k places
        // after the first.
        EXPECT_EQ(acts.indexOf(a),
                  acts.indexOf(action(std::string(kinds[0].menu.objectName).c_str())) +
                      static_cast<qsizetype>(k));
        trigger(entry.c_str());
        auto* win = qobject_cast<tuners::TunerWindow*>(controller_->window(k));
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(win->table().toStdString(), kinds[k].table);
        // While the window is open its own entry is the one left on, which holds for a sheet that
        // is not in view mode.
        for (std::size_t other = 0; other < kinds.size(); ++other)
            EXPECT_EQ(action(std::string(kinds[other].menu.objectName).c_str())->isEnabled(),
                      other == k);
        // Needed before the next round: with this window open the next kind's entry would be off,
        // and triggering it would open nothing.
        win->close();
        for (std::size_t other = 0; other < kinds.size(); ++other)
            EXPECT_TRUE(action(std::string(kinds[other].menu.objectName).c_str())->isEnabled());
    }
}

} // namespace
