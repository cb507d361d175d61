// Opening a tuner (the source rule and its message) and importing runs from the export
// key: the scopes, the fields copied, the counters, the run sheet afterwards, and an
// import that has nothing to copy. The file is checked with plain SQL.
#include <QChartView>
#include <QDateEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "app/tunerkinds.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "store/testaccess.h"
#include "tunerfixture.h"
#include "tuners/tunerwindow.h"

using namespace tunertest;

namespace {

// Starts each test from two run databases whose contents tell them apart. Alpha has four runs on
// 10, 12, 12 and 14 May, so two runs share a date and a scope's boundary case can be checked. Beta
// has two runs in June and different constants, so a test can see which database the sheet is
// bound to. The tests drive the sheet and tuner by control name, then read the tuner tables from
// the file.
class ImportTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // The arguments after the date end up in the quarter, hcf and tsused fields. The two
        // floats behind each list are the database's TS ratio constant and prediction exponent
        // constant, which the source tests read back from the sheet.
        openWith({{"Alpha",
                   {tunerRun(1, "2026-05-10", "10.50", "1.02", "1.20"),
                    tunerRun(2, "2026-05-12", "10.30", "1.00", "1.00"),
                    tunerRun(3, "2026-05-12", "10.60", "1.05", "1.30"),
                    tunerRun(4, "2026-05-14", "10.45", "1.01", "1.10")},
                   0.05f,
                   0.2f},
                  {"Beta",
                   {tunerRun(1, "2026-06-01", "9.9", "1.1", "0.9"),
                    tunerRun(2, "2026-06-02", "9.8", "1.1", "0.8")},
                   0.07f,
                   0.3f}});
    }
    // Shows run `n` of the sheet's record set (1-based position).
    void showRun(int n) {
        // Going to the first record makes the result independent of where an earlier import or
        // save left the sheet. From there n - 1 steps follow, so showRun(3) clicks navnext twice.
        // Position and run number agree here because Alpha's runs are numbered 1 to 4 in order.
        click("navfirst");
        for (int i = 1; i < n; ++i)
            click("navnext");
    }
    // Duplicates are kept, so a run copied twice is listed twice, and a record without a run
    // number appears as "-" rather than being dropped.
    QStringList runsIn(const std::string& table) {
        QStringList runs;
        for (const auto& r : tunerRows(table, "run"))
            runs << QString::fromStdString(r[0].value_or("-"));
        return runs;
    }
    // The whole text is compared, so a change of wording in the application has to be made here
    // too. The tuner argument is the tuner's displayed title, not its table name.
    QString sourceMessage(const QString& tuner, const QString& name) {
        return "The " + tuner + " is currently loaded with data from the '" + name +
               "' database. You can only add further data from this source. If you wish to use "
               "data from another source, first clear the tuner.";
    }
};

TEST_F(ImportTest, PriorAndPostTakeTheRunsOfTheSameDate) {
    QWidget* win = openTs();
    showRun(2); // 12 May
    trigger("prior");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(textIn(win, "recordcountertuner"), "3");
    EXPECT_EQ(text("run"), "4") << "after a menu import the sheet shows its last run";
    // Imports append, so without clearing, the second import would be listed behind runs 1, 2 and
    // 3.
    clickIn(win, "tstunerclear");
    // The first import moved the sheet to run 4, so a run of 12 May has to be shown again before
    // the next scope is tried. Starting from run 2 and then run 3 shows that both runs of that day
    // are taken whichever of them is on the sheet.
    showRun(3); // also 12 May
    trigger("post");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(textIn(win, "recordcountertuner"), "3");
}

TEST_F(ImportTest, RunsWithoutADateAreTakenByEitherScope) {
    store::rawExec(*db_, "UPDATE Alpha SET racedate = NULL WHERE run = 4");
    openTs();
    showRun(1);
    trigger("prior");
    // The shown run is of 10 May, so runs 2 and 3 are too late and run 4 comes along purely
    // because it has no date.
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"1", "4"}));
    const auto rows = tunerRows("tstuner", "racedate");
    // The tuner table holds the date as day/month/year text, while the run database holds it as
    // year-month-day. A missing date stays NULL and does not become an empty text.
    EXPECT_EQ(*rows[0][0], "10/05/2026");
    EXPECT_FALSE(rows[1][0].has_value());
}

TEST_F(ImportTest, ThrottleStopRecordsCarryTheTextsShown) {
    openTs();
    trigger("all");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"1", "2", "3", "4"}));
    const auto rows =
        tunerRows("tstuner", "pressuremb, pressurehg, tempc, tempf, wetbulbc, wetbulbf, humidity, "
                             "racedate, hcf, quarter, tsused, dbname, standardet");
    // Values such as "10.50" and "1.20" keep their closing zeros, which a detour through a number
    // would lose. The standardet field is not filled by an import and stays NULL.
    EXPECT_EQ(rows[0],
              (sheettest::Row{"1000", "29.53", "20", "68", "14.1", "57.4", "50", "10/05/2026",
                              "1.02", "10.50", "1.20", "Alpha", std::nullopt}));
    // The Throttle Stop table has no tsratio column at all, so the import's field list must differ
    // between the two kinds of tuner.
    EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info('tstuner') WHERE name = 'tsratio'")[0][0],
              "0");
}

TEST_F(ImportTest, PredictionRecordsCarryTheirBaselineAndClass) {
    openPred();
    showRun(2);
    trigger("export");
    const auto rows = tunerRows("predtuner", "run, predet, tsratio, predts, prevts, prevet, "
                                             "prevhcf, class, quarter, hcf, dbname, newpredet");
    ASSERT_EQ(rows.size(), 1u);
    // Run number, quarter and hcf are those given for run 2 in SetUp, dbname is the source
    // database, and the remaining values are the ones tunerRun supplies. The newpredet field stays
    // NULL because an import does not calculate it.
    EXPECT_EQ(rows[0], (sheettest::Row{"2", "10.5416", "0.03", "1.25", "1.2", "10.5", "1", "10.5",
                                       "10.30", "1.00", "Alpha", std::nullopt}));
}

TEST_F(ImportTest, TheKeyItselfCopiesTheRunShownAndStaysOnIt) {
    QWidget* win = openTs();
    showRun(2);
    trigger("export");
    trigger("export");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"2", "2"})) << "no check for runs already there";
    // Unlike the scopes "all", "prior" and "post", which leave the sheet on its last run, this key
    // leaves it on the run copied. That is why the second press copies run 2 again.
    EXPECT_EQ(text("run"), "2");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "2");
}

TEST_F(ImportTest, TheStatusLineSaysHowManyRunsWereTaken) {
    QWidget* win = openTs();
    showRun(2); // 12 May
    trigger("prior");
    EXPECT_EQ(textIn(win, "acceptednote"), "3 runs taken from Alpha.");
    EXPECT_TRUE(win->findChild<QWidget*>(QStringLiteral("acceptednote"))->isVisibleTo(win));
    // The import before this left the sheet on run 4, so the key takes that one run. The note is
    // replaced, not added to, and changes to the singular.
    trigger("export");
    EXPECT_EQ(textIn(win, "acceptednote"), "1 run taken from Alpha.");
}

TEST_F(ImportTest, TheSheetAndTheTunerShowADateInOneShortForm) {
    QWidget* win = openTs();
    showRun(2);
    trigger("export");
    const QString shown = sheet_->findChild<QDateEdit*>(QStringLiteral("datepick"))->text();
    // The expected text is built with the default locale, so the test holds whatever the machine's
    // date format is. The tuner's box follows the same format even though its table stores
    // day/month/year.
    EXPECT_EQ(shown, QLocale().toString(QDate(2026, 5, 12), QLocale::ShortFormat));
    EXPECT_EQ(textIn(win, "racedatetuner"), shown);
}

TEST_F(ImportTest, ATunerIsAWindowOfTheSheetAndStaysAboveIt) {
    for (QWidget* win : {openTs()}) {
        // Having a parent would normally embed a widget inside it. The window flags make this one
        // a separate window that still belongs to the sheet.
        EXPECT_EQ(win->parentWidget(), sheet_.get());
        EXPECT_TRUE(win->isWindow());
        // A dialog's window type keeps it above the window it belongs to on every
        // desktop, without being modal.
        EXPECT_EQ(win->windowType(), Qt::Dialog);
        EXPECT_FALSE(win->isModal());
        EXPECT_TRUE(win->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    }
}

TEST_F(ImportTest, TheKeyCopiesWhatTheSheetShowsInEdit) {
    QWidget* win = openTs();
    trigger("edit");
    showRun(3);
    // Run 3 is stored with 10.60, so finding 10.66 in the tuner proves that the text came from the
    // box on the sheet and not from the run's saved record.
    type("quarter", "10.66");
    trigger("export");
    EXPECT_TRUE(messages().isEmpty());
    click("updatebutt"); // the edit's transaction holds the new record until it is saved
    const auto rows = tunerRows("tstuner", "quarter");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "10.66");
    EXPECT_EQ(textIn(win, "quartertuner"), "10.66");
}

// A slip time typed wrongly on the sheet reaches a tuner as it was typed, marked with
// how it reads; so is a typed box of the tuner's own.
TEST_F(ImportTest, ATextThatIsNoNumberIsMarkedInBothTuners) {
    trigger("edit");
    showRun(3);
    type("quarter", "1o.52");
    // The answer has to be queued before the click, because saving a text that is not a number
    // asks a question at once.
    ui::setNextAnswer(ui::Answer::Yes); // Save anyway
    click("updatebutt");
    showRun(3);
    // The openers are functions rather than windows, so the second tuner is opened after the first
    // has been quit and the two cases do not overlap.
    const std::pair<std::function<QWidget*()>, const char*> tuners[] = {
        {[this] { return openTs(); }, "quittuner"},
        {[this] { return openPred(); }, "predquittuner"},
    };
    for (const auto& [open, quit] : tuners) {
        QWidget* win = open();
        trigger("export");
        auto* quarter = win->findChild<QWidget*>(QStringLiteral("quartertuner"));
        ASSERT_NE(quarter, nullptr);
        EXPECT_EQ(textIn(win, "quartertuner"), "1o.52");
        EXPECT_TRUE(quarter->property("badNumber").toBool()) << quit;
        // Reading stops at the first character that cannot belong to a number, so "1o.52" gives 1.
        // Below, "10,4" gives 10 for the same reason, as the comma does not count as a decimal
        // point.
        EXPECT_EQ(quarter->toolTip(), "reads as 1");
        auto* run = win->findChild<QWidget*>(QStringLiteral("runtuner"));
        // The run number beside it reads cleanly, which shows that the mark is set per box and not
        // for the whole record.
        EXPECT_FALSE(run->property("badNumber").toBool());
        clickIn(win, quit);
    }
    QWidget* ts = openTs();
    typeIn(ts, "index", "10,4");
    auto* index = ts->findChild<QWidget*>(QStringLiteral("index"));
    EXPECT_TRUE(index->property("badNumber").toBool());
    EXPECT_EQ(index->toolTip(), "reads as 10");
    // Correcting the text must take the mark away again, not just leave it until the next record
    // is shown.
    typeIn(ts, "index", "10.4");
    EXPECT_FALSE(index->property("badNumber").toBool());
}

TEST_F(ImportTest, WithNoTunerOpenNothingHappens) {
    for (const char* key : {"export", "all", "prior", "post"})
        trigger(key);
    EXPECT_EQ(tunerCount("tstuner"), 0);
    EXPECT_EQ(tunerCount("predtuner"), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ImportTest, AllTakesTheRecordSetASelectionIncluded) {
    openTs();
    auto& rs = sheet_->session().records();
    // The selection is set on the session's record set directly, without the sheet's controls.
    // Runs 1 and 4 are still in the table, so leaving them out shows that "all" means the current
    // record set.
    rs.setSelection("Alpha", {{"racedate", "2026-05-12"}});
    rs.reload();
    trigger("all");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"2", "3"}));
}

TEST_F(ImportTest, AllTakesAQueryResultBrowsedOnTheSheet) {
    openTs();
    trigger("query");
    // The bracket matches one character out of 3 and 6. Of the quarters 10.50, 10.30, 10.60 and
    // 10.45 this leaves runs 2 and 3, which the counter confirms before the import starts.
    type("quarter", "10.[36]");
    click("querybutt");
    ASSERT_EQ(text("recordcounter"), "2");
    trigger("all");
    EXPECT_EQ(runsIn("tstuner"), (QStringList{"2", "3"}));
    // The sheet stays on the result, on its last run.
    EXPECT_EQ(sheet_->mode(), sheet::Mode::Query);
    EXPECT_EQ(text("run"), "3");
    EXPECT_EQ(text("recordcounter"), "2");
}

TEST_F(ImportTest, AnEmptyRecordSetCopiesNothing) {
    // The rows are deleted before Beta is chosen, so the sheet binds to a table that exists but
    // has no records. Menu entry 0 is Alpha and entry 1 is Beta.
    store::rawExec(*db_, "DELETE FROM Beta");
    trigger("mnudb(1)");
    ASSERT_EQ(text("recordcounter"), "0");
    QWidget* win = openTs();
    for (const char* key : {"export", "all", "prior", "post"})
        trigger(key);
    EXPECT_EQ(tunerCount("tstuner"), 0);
    // With nothing imported the counter stays blank. This differs from the "0" it shows after an
    // import is cancelled or the table is read again.
    EXPECT_EQ(textIn(win, "recordcountertuner"), "");
    EXPECT_TRUE(messages().isEmpty());
    // Both windows stay usable.
    clickIn(win, "quittuner");
    trigger("mnudb(0)");
    EXPECT_EQ(text("dbname"), "Alpha");
}

TEST_F(ImportTest, OpeningBindsTheSourceAndSaysSo) {
    QWidget* win = openTs();
    trigger("all");
    // Quitting closes the window but keeps the records in tstuner, and their dbname is what binds
    // the next opening to Alpha.
    clickIn(win, "quittuner");
    trigger("mnudb(1)");
    ASSERT_EQ(text("dbname"), "Beta");
    // Checks that the sheet really took over Beta's constant, since otherwise finding 0.05 after
    // the tuner opens would prove nothing.
    ASSERT_FLOAT_EQ(sheet_->tsRatioConstant(), 0.07f);
    // Reading the messages also empties the list, so the comparison below sees just what opening
    // the tuner reports.
    messages();
    win = openTs();
    EXPECT_EQ(messages(),
              (QList<ui::ShownMessage>{plain(sourceMessage("Throttle Stop Tuner", "Alpha"))}));
    EXPECT_EQ(text("dbname"), "Alpha");
    EXPECT_EQ(text("recordcounter"), "4");
    EXPECT_EQ(text("run"), "4");
    EXPECT_EQ(sheet_->tsRatioConstant(), 0.05f);
    EXPECT_EQ(sheet_->predExponentConstant(), 0.2f);
    EXPECT_EQ(textIn(win, "dbnametuner"), "Alpha");
    clickIn(win, "quittuner");
    EXPECT_EQ(text("dbname"), "Alpha") << "Quit Tuner leaves the sheet where it is";
}

TEST_F(ImportTest, OpeningOnTheSourceAlreadyShownBindsItAfresh) {
    openPred();
    trigger("all");
    // Leaves the last run on purpose. Alpha is already on the sheet, so the jump back to run 4 is
    // the visible sign that it was bound again instead of being left alone.
    showRun(1);
    messages();
    openPred();
    EXPECT_EQ(messages(),
              (QList<ui::ShownMessage>{plain(sourceMessage("ET Predictor Tuner", "Alpha"))}));
    EXPECT_EQ(text("run"), "4") << "bound afresh: its last run";
}

TEST_F(ImportTest, TheFirstRecordDecidesTheSource) {
    // The two records name different sources, and the sheet starts on Alpha. Ending on Beta rules
    // out both the last record and the database already shown as the deciding one.
    store::rawExec(*db_, "INSERT INTO tstuner (run, dbname) VALUES ('7', 'Beta'), ('8', 'Alpha')");
    openTs();
    EXPECT_EQ(messages(),
              (QList<ui::ShownMessage>{plain(sourceMessage("Throttle Stop Tuner", "Beta"))}));
    EXPECT_EQ(text("dbname"), "Beta");
}

TEST_F(ImportTest, ASourceThatNoLongerExistsLeavesTheSheetWhereItIs) {
    store::rawExec(*db_, "INSERT INTO tstuner (run, dbname) VALUES ('7', 'Gone')");
    QWidget* win = openTs();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(text("dbname"), "Alpha");
    EXPECT_EQ(text("recordcounter"), "4");
    EXPECT_TRUE(win->isVisible());
    // The box names the database on the sheet, although the one record in the table carries
    // 'Gone'. The record itself is kept and counted.
    EXPECT_EQ(textIn(win, "dbnametuner"), "Alpha");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "1");
}

TEST_F(ImportTest, CancelEditsTakesBackAnImportMadeDuringTheEdit) {
    QWidget* win = openTs();
    trigger("edit");
    // The import runs inside the transaction that the edit opened, so cancelling rolls back the
    // tuner's four records together with the sheet's changes. The window must then read its table
    // again, or it would go on showing runs that no longer exist.
    trigger("all");
    EXPECT_EQ(textIn(win, "recordcountertuner"), "4");
    click("canceledits");
    EXPECT_EQ(tunerCount("tstuner"), 0);
    EXPECT_EQ(textIn(win, "recordcountertuner"), "0");
    EXPECT_EQ(textIn(win, "runtuner"), "");
}

TEST_F(ImportTest, RefreshFromFileReadsTheTableAgain) {
    QWidget* win = openPred();
    trigger("all");
    // The rows go behind the window's back, so it still holds the four imported runs until it is
    // told to refresh.
    store::rawExec(*db_, "DELETE FROM predtuner");
    controller_->refreshFromFile();
    EXPECT_EQ(textIn(win, "recordcountertuner"), "0");
    EXPECT_EQ(textIn(win, "runtuner"), "");
}

// What a chart draws, exactly: its title, each series' name and points, the axes.
struct Drawn {
    QString title;
    std::vector<std::pair<QString, std::vector<std::pair<double, double>>>> series;
    std::vector<std::pair<double, double>> ranges;
    QStringList axisTitles;
    // Compares all four members exactly, including the order of series and points, with no
    // tolerance on the doubles. Two drawings are equal only if they were calculated from the same
    // values in the same way.
    bool operator==(const Drawn&) const = default;
};

Drawn drawnIn(QWidget* win, const char* chart) {
    Drawn d;
    auto* view = win->findChild<QChartView*>(QString::fromLatin1(chart));
    EXPECT_NE(view, nullptr);
    // A failed EXPECT does not end the function, and ASSERT cannot be used in one that returns a
    // value, so a missing chart returns an empty Drawn here instead of being dereferenced.
    if (!view)
        return d;
    d.title = view->chart()->title();
    for (auto* s : view->chart()->series()) {
        // Relies on the tuner charts using XY series and, below, value axes, since other kinds
        // have no points or numeric range to read this way.
        auto* xy = qobject_cast<QXYSeries*>(s);
        std::vector<std::pair<double, double>> points;
        for (const auto& p : xy->points())
            points.emplace_back(p.x(), p.y());
        d.series.emplace_back(xy->name(), points);
    }
    for (auto* a : view->chart()->axes()) {
        auto* v = qobject_cast<QValueAxis*>(a);
        d.ranges.emplace_back(v->min(), v->max());
        d.axisTitles << v->titleText();
    }
    return d;
}

// An import into a tuner that already holds runs (sorted by a fit, or with results)
// draws the chart a fresh read of the file draws, and shows the same record.
TEST_F(ImportTest, AnImportDrawsWhatAFreshReadDraws) {
    struct Case {
        bool throttleStop;
        const char* calc;
        const char* chart;
    };
    // No run's HCF equal to its baseline's, so the exponent's fit goes through.
    store::rawExec(*db_, "UPDATE Alpha SET prevhcf = '1.03'");
    for (const Case c : {Case{true, "tscalc", "tschart"}, Case{false, "predcalc", "predchart"}}) {
        QWidget* win = c.throttleStop ? openTs() : openPred();
        ASSERT_NE(win, nullptr);
        trigger("all");
        // The Throttle Stop calculation needs an index typed first, while the predictor's works
        // from the imported runs alone.
        if (c.throttleStop)
            typeIn(win, "index", "10.5");
        clickIn(win, c.calc);
        // Kept in a variable because reading empties the list, and the failure text needs the
        // first message again.
        const auto shownMessages = messages();
        ASSERT_TRUE(shownMessages.isEmpty()) << shownMessages.front().text.toStdString();
        // Alpha's four runs are added once more in each round, giving 8 records and then 12. The
        // first round imports on top of one fit, the second on top of records that have been
        // through a further fit.
        for (int round = 0; round < 2; ++round) {
            trigger("all");
            const Drawn afterImport = drawnIn(win, c.chart);
            const QString shown = textIn(win, "runtuner");
            // Reading the file again gives the reference drawing. A difference means that the
            // import updated the window's own copy of the records, their order or their results
            // differently from what is stored.
            controller_->refreshFromFile();
            EXPECT_EQ(drawnIn(win, c.chart), afterImport) << c.chart << " round " << round;
            EXPECT_EQ(textIn(win, "runtuner"), shown);
            EXPECT_FALSE(afterImport.series.empty());
            // A fit again (runs twice over stop the Throttle Stop Ratio's: what it wrote
            // stays): its results drawn as a fresh read draws them.
            clickIn(win, c.calc);
            // Drops whatever the fit on repeated runs reported, so that it is not taken for a
            // message of the next case.
            messages();
            const Drawn afterFit = drawnIn(win, c.chart);
            controller_->refreshFromFile();
            EXPECT_EQ(drawnIn(win, c.chart), afterFit) << c.chart << " after the fit";
        }
        clickIn(win, c.throttleStop ? "tsdeletebutt" : "preddeletebutt");
        const Drawn afterDelete = drawnIn(win, c.chart);
        controller_->refreshFromFile();
        EXPECT_EQ(drawnIn(win, c.chart), afterDelete) << c.chart << " after Delete Record";
        clickIn(win, c.throttleStop ? "quittuner" : "predquittuner");
    }
}

} // namespace

// --- A tuner of many runs: its chart and the import's progress --------------------------

namespace {

// Well above the 500 runs a chart draws, so the cut is exercised, and enough rows for the progress
// bar to have something to report.
constexpr int kManyRuns = 2100;

class ManyRunsTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // Run 1 creates the table and follows the same formula as the rest: 10 + 1/1000 is 10.001
        // and 1/100 is 0.01. The SQL below adds runs 2 to 2100 in one statement, straight into the
        // file.
        openWith({{"Runs", {tunerRun(1, "2026-05-10", "10.001", "1.00", "0.01")}, 0.05f, 0.2f}});
        // Run k: ET 10 + k/1000, HCF 1 (so its standardised ET is its ET), TS setting
        // k/100 and a prediction 0.01 s slower than the ET.
        store::rawExec(*db_, "WITH RECURSIVE n(k) AS (SELECT 2 UNION ALL SELECT k + 1 FROM n "
                             "WHERE k < " +
                                 std::to_string(kManyRuns) +
                                 ") INSERT INTO Runs (run, racedate, quarter, hcf, tsused, predet, "
                                 "prevet, prevhcf, tsratio, predts, prevts, class) SELECT k, "
                                 "'2026-05-10', printf('%.3f', 10 + k / 1000.0), '1.00', "
                                 "printf('%.2f', k / 100.0), printf('%.3f', 10.01 + k / 1000.0), "
                                 "'10.5', '1.02', '0.03', '1.25', '1.2', '10.5' FROM n");
        // Binds the database again because the added runs bypassed the sheet, which had read the
        // table while it held one run.
        sheet_->bindRunDatabase(QStringLiteral("Runs"));
        messages();
    }
    std::vector<std::pair<double, double>> points(QWidget* win, const char* chart,
                                                  const QString& series) {
        // The range refers to a member of the temporary Drawn, which keeps the whole temporary
        // alive until the loop ends. The points are returned by value.
        for (const auto& [name, p] : drawnIn(win, chart).series)
            if (name == series)
                return p;
        // A missing series is recorded as a failure and yields no points, so the callers check the
        // size before they index into the result.
        ADD_FAILURE() << "no series " << series.toStdString();
        return {};
    }
};

TEST_F(ManyRunsTest, AChartDrawsTheMostRecentRunsAndCountsTheRest) {
    const std::size_t cap = 500;
    // 2100 - 500 + 1 gives 1601, so the first point belongs to run 1601 and the last to run 2100.
    const int first = kManyRuns - static_cast<int>(cap) + 1; // the oldest run drawn
    QWidget* ts = openTs();
    trigger("all");
    EXPECT_EQ(textIn(ts, "recordcountertuner"), QString::number(kManyRuns));
    const auto runs = points(ts, "tschart", QStringLiteral("Runs"));
    ASSERT_EQ(runs.size(), cap);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const int run = first + static_cast<int>(k);
        // The setting is read from stored text and drawn as it is, 16.01 for run 1601, so it can
        // be compared as an exact double. The standardised ET is the result of a calculation and
        // gets a small tolerance.
        EXPECT_DOUBLE_EQ(runs[k].second, run / 100.0) << "TS setting of run " << run;
        EXPECT_NEAR(runs[k].first, 10 + run / 1000.0, 1e-9) << "ET of run " << run;
    }
    EXPECT_EQ(drawnIn(ts, "tschart").title,
              QStringLiteral("TS setting used against standardised ET (last 500 of %1 runs)")
                  .arg(kManyRuns));
    clickIn(ts, "quittuner");

    QWidget* pred = openPred();
    trigger("all");
    const auto original = points(pred, "predchart", QStringLiteral("Original prediction"));
    ASSERT_EQ(original.size(), cap);
    EXPECT_NEAR(original.front().first, 10 + first / 1000.0, 1e-9);
    // The y value is the prediction, 10.01 + 2.1 = 12.11 for run 2100, while x in the check above
    // is the actual ET, 11.601 for run 1601.
    EXPECT_NEAR(original.back().second, 10.01 + kManyRuns / 1000.0, 1e-9);
    EXPECT_EQ(
        drawnIn(pred, "predchart").title,
        QStringLiteral("Predicted ET against actual ET (last 500 of %1 runs)").arg(kManyRuns));
}

// The progress bar shows while a long import runs and the window keeps painting; the
// delay before it shows is the window's (half a second; none here, and "never").
TEST_F(ManyRunsTest, ALongImportShowsItsProgress) {
    QWidget* win = openTs();
    auto* tuner = static_cast<tuners::TunerWindow*>(win);
    auto* bar = in<QProgressBar>(win, "importprogress");
    ASSERT_NE(bar, nullptr);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            // Returning false lets the bar handle the event as usual, so counting does not stop it
            // from painting.
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    std::vector<std::pair<bool, int>> seen; // shown, value
    // Visibility is noted at the moment the value changes, because the bar is hidden again by the
    // time the import returns and could not be checked then.
    QObject::connect(bar, &QProgressBar::valueChanged, bar,
                     [&](int v) { seen.emplace_back(bar->isVisible(), v); });

    // A delay far longer than the copy takes, so the bar must not appear and its value must not
    // change either.
    tuner->setProgressDelay(1000000);
    trigger("all");
    EXPECT_TRUE(seen.empty()) << "an import quicker than the delay shows no bar";
    EXPECT_FALSE(bar->isVisible());

    // Empties the tuner so that the final counter shows 2100 and not the 4200 that two imports
    // would add up to.
    clickIn(win, "tstunerclear");
    tuner->setProgressDelay(0);
    trigger("all");
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().first) << "shown while the copy runs";
    EXPECT_EQ(bar->maximum(), kManyRuns);
    // The last reported value has to lie between 1 and 2100 but need not reach the end, since the
    // bar may be hidden before the final run is reported.
    EXPECT_GT(seen.back().second, 0);
    EXPECT_LE(seen.back().second, kManyRuns);
    // Paint events are delivered by the event loop, so a count above zero shows that the import
    // lets events through while it is copying.
    EXPECT_GT(counter.paints, 0) << "the bar was painted during the import";
    EXPECT_FALSE(bar->isVisible()) << "gone once the import is done";
    EXPECT_EQ(textIn(win, "recordcountertuner"), QString::number(kManyRuns));
    EXPECT_EQ(textIn(win, "acceptednote"),
              QStringLiteral("%1 runs taken from Runs.").arg(kManyRuns));
}

} // namespace

// --- The import's rows, whatever fields a kind of tuner takes ---------------------------

namespace {

using Copy = std::vector<std::optional<std::string>>;

// Runs as read for an import: run number and date ('YYYY-MM-DD', none for no date).
std::vector<store::RecordRows::Row> readRuns(const app::ImportRead& read) {
    const std::pair<const char*, std::optional<std::string>> runs[] = {
        {"1", "2026-05-10"}, {"2", std::nullopt}, {"3", "2026-05-12"}};
    std::vector<store::RecordRows::Row> rows;
    std::int64_t id = 0;
    for (const auto& [run, date] : runs) {
        store::RecordRows::Row r{++id, {}};
        // Fields other than the run number receive the date, which is enough for the short field
        // lists used below.
        for (const auto& f : read.fields)
            r.values.push_back(f == "run" ? std::optional<std::string>(run) : date);
        rows.push_back(r);
    }
    return rows;
}

TEST(ImportRows, RunsAreChosenByDateAlsoWhenTheTunerTakesNoDate) {
    const std::array<std::string_view, 2> noDate = {"run", "dbname"};
    const std::array<std::string_view, 3> withDate = {"racedate", "run", "dbname"};
    struct Case {
        std::span<const std::string_view> fields;
        sheet::ExportScope scope;
        QStringList runs;
    };
    // The date shown is 11 May, on which no run falls: run 1 is earlier, run 3 later and run 2 has
    // none. Prior therefore gives runs 1 and 2, and Post gives runs 2 and 3.
    const Case cases[] = {
        {noDate, sheet::ExportScope::All, {"1", "2", "3"}},
        {noDate, sheet::ExportScope::Prior, {"1", "2"}},
        {noDate, sheet::ExportScope::Post, {"2", "3"}},
        {withDate, sheet::ExportScope::Prior, {"1", "2"}},
        {withDate, sheet::ExportScope::Post, {"2", "3"}},
    };
    for (const auto& c : cases) {
        const auto read = app::importRead(c.fields);
        // The read includes racedate even when the tuner does not take it, because the scope is
        // decided by date. The copies must not pass that extra column on, so they have two values
        // for the first list and three for the second.
        ASSERT_LT(read.dateColumn, read.fields.size());
        EXPECT_EQ(read.fields[read.dateColumn], "racedate");
        const auto copies =
            app::importRows(c.fields, readRuns(read), c.scope, "2026-05-11", "Alpha");
        QStringList runs;
        for (const Copy& copy : copies) {
            ASSERT_EQ(copy.size(), c.fields.size()) << "one value per field the tuner takes";
            const auto at = std::find(c.fields.begin(), c.fields.end(), "run") - c.fields.begin();
            runs << QString::fromStdString(copy[static_cast<std::size_t>(at)].value_or("-"));
            // Looking at the last value works because both field lists end with dbname.
            EXPECT_EQ(copy.back(), "Alpha") << "the source in dbname";
        }
        EXPECT_EQ(runs, c.runs) << c.fields.size() << " fields, scope "
                                << static_cast<int>(c.scope);
    }
}

TEST_F(ImportTest, TheSheetHandsOverEveryFieldEachKindOfTunerTakes) {
    const auto run = sheet_->shownRunFields();
    for (const auto& kind : app::kTunerKinds) {
        for (const auto f : kind.fields) {
            // The source field is exempt because it holds the name of the database, which the
            // import adds itself, and is not part of a run.
            if (f != app::kSourceField) {
                // A field added to a kind of tuner without the sheet supplying it fails here, and
                // the message names the table and the field.
                EXPECT_EQ(run.count(std::string(f)), 1u) << kind.table << " takes " << f;
            }
        }
    }
}

} // namespace
