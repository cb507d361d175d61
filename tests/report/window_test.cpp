// The report card through the real run sheet: the File menu entry, the figures of a
// dozen known runs, following the sheet's record set, the hint beside `predts` after
// Calculate, the PDF export and the manual page.
#include "app/helpfilter.h"
#include "app/helpwindow.h"
#include "app/reportcard.h"
#include "fixture.h"
#include "report/reportwindow.h"
#include "stats_cases.h"
#include "store/recordset.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

using namespace sheettest;

namespace {

class ReportCardTest : public SheetTest {
protected:
    void openDozen(std::vector<RunDatabaseSpec> more = {}) {
        RunDatabaseSpec season{"Super Pro", {}, 0.03f, 0.2f};
        for (const auto& r : reporttest::dozenRunFields())
            season.runs.push_back(r);
        std::vector<RunDatabaseSpec> dbs = {season};
        dbs.insert(dbs.end(), more.begin(), more.end());
        open(dbs);
        card_ = new app::ReportCard(*sheet_, *db_); // owned by the sheet, as in the program
    }

    report::ReportWindow* openReport() {
        trigger("mnureport");
        auto* w = card_->window();
        EXPECT_NE(w, nullptr);
        return w;
    }

    QTableWidget* table() const { return card_->window()->findChild<QTableWidget*>("summary"); }
    QString cell(int row, int col) const { return table()->item(row, col)->text(); }
    std::vector<QString> column(int col) const {
        std::vector<QString> out;
        for (int r = 0; r < report::SummaryRows; ++r)
            out.push_back(cell(r, col));
        return out;
    }

    // Calculate on a run like the one the README's calculator example works out:
    // predicted ET 10.5415 at the baseline setting, 0.7755 to run the index 10.4.
    void calculateIndexRun() {
        trigger("add");
        typeIndexRun();
        click("calc");
    }
    // The misses the hint keeps are those of reading every run of "Super Pro" afresh.
    void expectKeptMissesAsReadAfresh() {
        const auto fresh =
            report::evaluate(report::readRuns(*db_, {QStringLiteral("Super Pro"), {}, false}));
        const auto& kept = card_->misses().evaluation();
        ASSERT_EQ(kept.counted.size(), fresh.counted.size());
        for (std::size_t i = 0; i < fresh.counted.size(); ++i) {
            EXPECT_EQ(kept.counted[i].run, fresh.counted[i].run);
            EXPECT_EQ(kept.counted[i].miss, fresh.counted[i].miss);
        }
        EXPECT_EQ(kept.leftOut.size(), fresh.leftOut.size());
        EXPECT_EQ(kept.dialInMisses, fresh.dialInMisses);
    }
    void typeIndexRun() {
        type("pressmb", "1000");
        type("tempc", "20");
        type("humid", "50");
        type("prevhcf", "1.02");
        type("prevet", "10.5");
        type("prevts", "1.2");
        type("class", "10.4");
        type("tsratio", "0.03");
    }

    app::ReportCard* card_ = nullptr;
    TestSettings settings_;
};

TEST_F(ReportCardTest, FileMenuOpensAModelessWindowShowingTheFigures) {
    openDozen();
    auto* entry = action("mnureport");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Report Card..."));
    // The entry comes after the run sheet's own entries, before Exit.
    const auto entries = entry->associatedObjects();
    ASSERT_FALSE(entries.isEmpty());
    auto* menu = qobject_cast<QMenu*>(entries.front());
    ASSERT_NE(menu, nullptr);
    const auto acts = menu->actions();
    EXPECT_LT(acts.indexOf(entry), acts.indexOf(action("mnufileexit")));
    EXPECT_GT(acts.indexOf(entry), acts.indexOf(action("mnupredtuner")));

    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("Form11"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Report Card"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->findChild<QSpinBox*>("risk")->value(), 10);
    EXPECT_EQ(w->findChild<QLabel*>("source")->text(), QStringLiteral("Super Pro: all runs"));

    // The figures worked out by hand in the table tests (TheDozenKnownRuns).
    const QString none = QStringLiteral("\u2014");
    EXPECT_EQ(column(0), (std::vector<QString>{"12", "2", "3", "25.0 %", "+0.007", "0.0101",
                                               "0.0097", "Run 9 (0)", "+0.004", none}));
    EXPECT_EQ(column(1), (std::vector<QString>{"10", "", "2", "20.0 %", "+0.0076", "0.0104", "0.01",
                                               "Run 9 (0)", "+0.002", none}));
    EXPECT_EQ(table()->verticalHeaderItem(report::RowMargin)->text(),
              QStringLiteral("Margin for 10 % risk (s)"));
    EXPECT_EQ(w->findChild<QLabel*>("leftout")->text(),
              QStringLiteral("Left out (no 1/4 ET: run 5; TS ratio 0 and the TS setting changed: "
                             "run 11)"));

    // The charts: every counted run on the index-miss chart, the three breakouts marked.
    auto* index = w->findChild<QChartView*>("chartindexmiss");
    ASSERT_NE(index, nullptr);
    int marked = -1;
    for (auto* s : index->chart()->series())
        if (s->name() == QStringLiteral("Breakout"))
            marked = static_cast<QScatterSeries*>(s)->count();
    EXPECT_EQ(marked, 3);
    EXPECT_NE(w->findChild<QChartView*>("chartmisses"), nullptr);
    EXPECT_NE(w->findChild<QChartView*>("chartethcf"), nullptr);

    // Opening again raises the same window.
    trigger("mnureport");
    EXPECT_EQ(card_->window(), w);
}

TEST_F(ReportCardTest, RiskSettingChangesTheMarginAndIsKept) {
    openDozen();
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    w->findChild<QSpinBox*>("risk")->setValue(20);
    // Twelve misses at 20 %: two may fall below, the third lowest (-0.002) sets it.
    EXPECT_EQ(cell(report::RowMargin, 0), QStringLiteral("+0.002"));
    EXPECT_EQ(table()->verticalHeaderItem(report::RowMargin)->text(),
              QStringLiteral("Margin for 20 % risk (s)"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card_->window(), nullptr);
    w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QSpinBox*>("risk")->value(), 20);
    // And at the next start of the program.
    auto* next = new app::ReportCard(*sheet_, *db_);
    EXPECT_EQ(next->riskPercent(), 20);
}

TEST_F(ReportCardTest, ExportStartsAtHomeWhereThereIsNoDocumentsFolder) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir fresh;
    qputenv("HOME", fresh.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", fresh.filePath(QStringLiteral(".config")).toLocal8Bit());
    if (QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) !=
        QDir(fresh.path()).filePath(QStringLiteral("Documents"))) {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        GTEST_SKIP() << "the Documents folder is the system's (Windows' known folders), not HOME's";
    }
    openDozen();
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    ui::takeChooserRequests();
    ui::setNextPath(QString());
    QTest::mouseClick(w->findChild<QAbstractButton*>("exportpdf"), Qt::LeftButton);
    const auto asked = ui::takeChooserRequests();
    qputenv("HOME", home);
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(QFileInfo(asked[0].suggested).absoluteDir().canonicalPath(),
              QDir(fresh.path()).canonicalPath());
}

TEST_F(ReportCardTest, FollowsTheSheetsRecordSet) {
    RunDatabaseSpec few{"Bracket", {}, 0.03f, 0.2f};
    // Two runs: too few for the misses themselves, so the margin is a normal estimate.
    few.runs = {{{"run", "1"}, {"quarter", "10.41"}, {"class", "10.4"}, {"predet", "10.4"}},
                {{"run", "2"}, {"quarter", "10.43"}, {"class", "10.4"}, {"predet", "10.4"}}};
    openDozen({few});
    openReport();
    sheet_->bindRunDatabase(QStringLiteral("Bracket"));
    EXPECT_EQ(card_->window()->findChild<QLabel*>("source")->text(),
              QStringLiteral("Bracket: all runs"));
    EXPECT_EQ(cell(report::RowCounted, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(report::RowMeanMiss, 0), QStringLiteral("+0.02"));
    // 0.02 mean, 0.0141 spread: -(0.02 - 1.2816 x 0.01414) = -0.0019, marked as estimated.
    EXPECT_EQ(cell(report::RowMargin, 0), QStringLiteral("-0.0019 *"));
    EXPECT_TRUE(card_->window()
                    ->findChild<QLabel*>("marginnote")
                    ->text()
                    .contains(QStringLiteral("Normal estimate")));
    // The sheet's own record did not move: the last run is still shown.
    EXPECT_EQ(text("run"), QStringLiteral("2"));
}

TEST_F(ReportCardTest, ASelectionShowsOnlyItsRuns) {
    openDozen();
    report::ReportWindow w(*db_, ui::Clock::fixedDay(kToday));
    // Runs 1 and 10 to 14, as a query with "1" in the run number selects them.
    w.setSource({QStringLiteral("Super Pro"), {{"run", "1"}}});
    auto* t = w.findChild<QTableWidget*>("summary");
    EXPECT_EQ(w.findChild<QLabel*>("source")->text(), QStringLiteral("Super Pro: query result"));
    EXPECT_EQ(t->item(report::RowCounted, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(t->item(report::RowLeftOut, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(t->item(report::RowBreakouts, 0)->text(), QStringLiteral("1"));
}

TEST_F(ReportCardTest, NoRunsShowsDashes) {
    open({{"Empty", {}}});
    card_ = new app::ReportCard(*sheet_, *db_);
    openReport();
    const QString none = QStringLiteral("\u2014");
    EXPECT_EQ(column(0),
              (std::vector<QString>{"0", "1", "0", none, none, none, none, none, none, none}));
}

TEST_F(ReportCardTest, HintBesidePredictedTsAfterCalculate) {
    openDozen();
    auto* hint = w<QLabel>("predtshint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().isEmpty());
    calculateIndexRun();
    // The prediction stands; the hint carries the 0.004 s margin: 0.7755 + 0.004 x 3,
    // and the dial-in: the ET predicted at 0.7755 (10.4) less 0.004, down to 10.39.
    EXPECT_EQ(text("predts"), QStringLiteral("0.7755"));
    EXPECT_EQ(text("tsused"), QStringLiteral("0.7755"));
    EXPECT_EQ(hint->text(), QStringLiteral("10 % risk: 0.7875, dial-in 10.39"));

    // The report, opened now, carries the margins over to this run.
    openReport();
    EXPECT_EQ(cell(report::RowSetting, 0), QStringLiteral("0.7875"));
    EXPECT_EQ(cell(report::RowSetting, 1), QStringLiteral("0.7815"));
    // A new risk redraws the hint.
    card_->window()->findChild<QSpinBox*>("risk")->setValue(20);
    EXPECT_EQ(hint->text(), QStringLiteral("20 % risk: 0.7815, dial-in 10.39"));

    // Saved: the next run is begun, the hint goes, and the report counts the run saved
    // (left out: no time slip yet).
    ui::captureMessages(true);
    click("updatebutt");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    ui::captureMessages(false);
    EXPECT_TRUE(hint->text().isEmpty());
    EXPECT_EQ(cell(report::RowLeftOut, 0), QStringLiteral("3"));
    EXPECT_EQ(cell(report::RowSetting, 0), QStringLiteral("\u2014"));
    // Nothing the hint said reached the file.
    const auto rows = sql("SELECT predts, tsused FROM \"Super Pro\" WHERE run = 15");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], std::optional<std::string>("0.7755"));
    EXPECT_EQ(rows[0][1], std::optional<std::string>("0.7755"));
}

TEST_F(ReportCardTest, HintWithTooFewRuns) {
    open({{"Empty", {}}});
    card_ = new app::ReportCard(*sheet_, *db_);
    trigger("add");
    type("pressmb", "1000");
    type("tempc", "20");
    type("humid", "50");
    type("prevet", "10.5");
    type("class", "10.4");
    type("tsratio", "0.03");
    click("calc");
    EXPECT_EQ(text("predtshint"), QStringLiteral("10 % risk: too few runs"));
}

TEST_F(ReportCardTest, ATypoInTheTimeSlipIsLeftOutNamedAndNeverAdvised) {
    // Run 15's 1/4 ET "1o.52": read leniently it is a 1 s run, a 9.4 s miss that would
    // move the 10 % margin from +0.004 to +0.01 and the setting to 0.8055.
    RunDatabaseSpec season{"Super Pro", {}, 0.03f, 0.2f};
    for (const auto& r : reporttest::dozenRunFields())
        season.runs.push_back(r);
    season.runs.push_back({{"run", "15"},
                           {"quarter", "1o.52"},
                           {"class", "10.4"},
                           {"predet", "10.4"},
                           {"prevts", "1.2"},
                           {"tsused", "1.2"},
                           {"tsratio", "0.03"}});
    open({season});
    card_ = new app::ReportCard(*sheet_, *db_);
    openReport();
    EXPECT_EQ(cell(report::RowCounted, 0), QStringLiteral("12"));
    EXPECT_EQ(cell(report::RowLeftOut, 0), QStringLiteral("3"));
    EXPECT_EQ(cell(report::RowMargin, 0), QStringLiteral("+0.004"));
    EXPECT_EQ(card_->window()->findChild<QLabel*>("leftout")->text(),
              QStringLiteral("Left out (no 1/4 ET: run 5; TS ratio 0 and the TS setting changed: "
                             "run 11; run 15: 1/4 ET '1o.52' is not a number)"));
    calculateIndexRun();
    EXPECT_EQ(text("predtshint"), QStringLiteral("10 % risk: 0.7875, dial-in 10.39"));
    EXPECT_EQ(cell(report::RowSetting, 0), QStringLiteral("0.7875"));
}

TEST_F(ReportCardTest, DialInOfTheHandWorkedBracketSeason) {
    RunDatabaseSpec season{"Bracket", {}, 0.0f, 0.2f};
    for (const auto& r : reporttest::bracketSeasonFields())
        season.runs.push_back(r);
    open({season});
    card_ = new app::ReportCard(*sheet_, *db_);
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    auto* margin = w->findChild<QLabel*>("dialinmargin");
    auto* dial = w->findChild<QLabel*>("dialin");
    ASSERT_NE(margin, nullptr);
    ASSERT_NE(dial, nullptr);
    // Twelve misses, 10 %: one may fall below; the second lowest, -0.03, cuts.
    EXPECT_EQ(margin->text(), QStringLiteral("-0.03"));
    EXPECT_TRUE(dial->text().isEmpty());
    // No class index: the index figures count nothing, the typo is named.
    EXPECT_EQ(cell(report::RowCounted, 0), QStringLiteral("0"));
    EXPECT_TRUE(w->findChild<QLabel*>("leftout")->text().contains(
        QStringLiteral("run 13: 1/4 ET '1o.52' is not a number")));
    EXPECT_TRUE(w->findChild<QLabel*>("dialinnote")
                    ->text()
                    .startsWith(QStringLiteral("From 12 runs with a 1/4 ET and a predicted ET")));
    // The dial-in section is part of what the PDF page shows.
    EXPECT_EQ(w->findChild<QWidget*>("body")->findChild<QLabel*>("dialin"), dial);

    // A bracket car's run: no class index, no throttle stop.
    trigger("add");
    type("pressmb", "1000");
    type("tempc", "20");
    type("humid", "50");
    type("prevhcf", "1.02");
    type("prevet", "10.5");
    click("calc");
    ASSERT_EQ(text("predet"), QStringLiteral("10.5415"));
    // 10.5415 - 0.03 = 10.5115, down to the hundredth.
    EXPECT_EQ(dial->text(), QStringLiteral("10.51"));
    EXPECT_EQ(text("predtshint"), QStringLiteral("10 % risk: dial-in 10.51"));
    // 1 %: none may fall below; the lowest, -0.04, cuts: 10.5015 down to 10.50.
    w->findChild<QSpinBox*>("risk")->setValue(1);
    EXPECT_EQ(margin->text(), QStringLiteral("-0.04"));
    EXPECT_EQ(dial->text(), QStringLiteral("10.50"));
    EXPECT_EQ(text("predtshint"), QStringLiteral("1 % risk: dial-in 10.50"));
}

TEST_F(ReportCardTest, CalculateReadsOnlyTheRunsThatChanged) {
    openDozen({{"Other", {}}});
    QCoreApplication::processEvents();
    // The start reads nothing for the hint.
    EXPECT_EQ(card_->misses().reads(), 0);
    EXPECT_EQ(card_->misses().runsRead(), 0);
    calculateIndexRun();
    // The first Calculate reads every run once, the next ones nothing.
    EXPECT_EQ(card_->misses().reads(), 1);
    const auto all = card_->misses().runsRead();
    EXPECT_EQ(all, 14);
    for (int i = 0; i < 3; ++i)
        click("calc");
    EXPECT_EQ(card_->misses().runsRead(), all);
    EXPECT_EQ(text("predtshint"), QStringLiteral("10 % risk: 0.7875, dial-in 10.39"));

    // Saved: the next look reads the one run saved, not all of them.
    ui::captureMessages(true);
    click("updatebutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    typeIndexRun();
    click("calc");
    EXPECT_EQ(card_->misses().reads(), 1);
    EXPECT_EQ(card_->misses().runsRead(), all + 1);
    ui::captureMessages(true);
    click("quitbutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(card_->misses().evaluation().counted.size(), 12u);
    const auto saved = card_->misses().runsRead();

    // A run deleted (in EDIT, stored by Save): one run fewer, nothing read but what the
    // edit touched.
    trigger("edit");
    ASSERT_EQ(text("run"), QStringLiteral("15"));
    click("navfirst");
    ASSERT_EQ(text("run"), QStringLiteral("1"));
    onNextModal([](QWidget* m) {
        if (auto* ok = m->findChild<QAbstractButton*>("Command1"))
            ok->click();
    });
    click("deletebutt");
    ui::captureMessages(true);
    click("updatebutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(card_->misses().evaluation().counted.size(), 11u);
    EXPECT_EQ(card_->misses().reads(), 1);
    EXPECT_LE(card_->misses().runsRead(), saved + 2);
    // The same figures as reading every run afresh.
    expectKeptMissesAsReadAfresh();

    // An edit cancelled: the rollback names no run, so every run is read again, and
    // the figures are those stored.
    trigger("edit");
    type("quarter", "9.1");
    click("navprev");
    ui::captureMessages(true);
    click("canceledits");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(card_->misses().evaluation().counted.size(), 11u);
    EXPECT_EQ(card_->misses().reads(), 2);

    // Another run database: its runs, none, are what the hint goes by.
    sheet_->bindRunDatabase(QStringLiteral("Other"));
    EXPECT_TRUE(card_->misses().stale());
    EXPECT_TRUE(card_->misses().evaluation().counted.empty());
    EXPECT_FALSE(card_->misses().stale());
    EXPECT_EQ(card_->misses().reads(), 3);
}

// Undo Last Change writes runs back (a deleted run in its old place, an added run gone):
// the kept misses follow it as they follow a Save, and agree with a fresh read.
TEST_F(ReportCardTest, TheKeptMissesFollowAnUndo) {
    openDozen({{"Other", {}}});
    calculateIndexRun();
    ui::captureMessages(true);
    click("updatebutt");
    click("quitbutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    const auto undo = [&] {
        ui::captureMessages(true);
        ui::setNextAnswer(ui::Answer::Yes);
        trigger("mnuundo");
        ui::captureMessages(false);
        QCoreApplication::processEvents();
    };
    const auto runs = [&] {
        const auto& e = card_->misses().evaluation();
        return e.counted.size() + e.leftOut.size();
    };
    const auto before = runs();

    // The run added by that Save (no slip yet, so left out) taken back.
    undo();
    EXPECT_EQ(runs(), before - 1);
    expectKeptMissesAsReadAfresh();

    // A run deleted in the middle, then put back in its old place.
    trigger("edit");
    click("navfirst");
    click("navnext");
    click("navnext");
    onNextModal([](QWidget* m) {
        if (auto* ok = m->findChild<QAbstractButton*>("Command1"))
            ok->click();
    });
    click("deletebutt");
    ui::captureMessages(true);
    click("updatebutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs(), before - 2);
    undo();
    EXPECT_EQ(runs(), before - 1);
    expectKeptMissesAsReadAfresh();
}

TEST_F(ReportCardTest, ChartsDrawTheMostRecentRunsAndCountTheRest) {
    // More runs than a chart draws: the last of them, the legend counting them all.
    const auto many = report::kMostChartPoints + 150;
    RunDatabaseSpec season{"Many", {}, 0.03f, 0.2f};
    for (std::size_t i = 1; i <= many; ++i)
        season.runs.push_back({{"run", std::to_string(i)},
                               {"quarter", i % 7 ? "10.41" : "10.39"},
                               {"class", "10.4"},
                               {"predet", "10.4"},
                               {"hcf", "1.01"}});
    open({season});
    card_ = new app::ReportCard(*sheet_, *db_);
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cell(report::RowCounted, 0), QString::number(many));
    const QString counted =
        QStringLiteral(" (last %1 of %2 runs)").arg(report::kMostChartPoints).arg(many);
    auto series = [&](const char* chart, const QString& name) -> QXYSeries* {
        for (auto* s : w->findChild<QChartView*>(chart)->chart()->series())
            if (s->name() == name)
                return static_cast<QXYSeries*>(s);
        return nullptr;
    };
    auto* line = series("chartindexmiss", QStringLiteral("Index miss") + counted);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(line->count()), report::kMostChartPoints);
    // The last point is the last run; the first drawn is run 151.
    EXPECT_EQ(line->at(line->count() - 1).x(), static_cast<double>(many));
    EXPECT_EQ(line->at(0).x(), 151.0);
    auto* breakouts = series("chartindexmiss", QStringLiteral("Breakout"));
    ASSERT_NE(breakouts, nullptr);
    int shownBreakouts = 0;
    for (std::size_t run = 151; run <= many; ++run)
        shownBreakouts += run % 7 == 0;
    EXPECT_EQ(breakouts->count(), shownBreakouts);
    auto* fair = series("chartethcf", QStringLiteral("Run") + counted);
    auto* broke = series("chartethcf", QStringLiteral("Breakout"));
    ASSERT_TRUE(fair && broke);
    EXPECT_EQ(static_cast<std::size_t>(fair->count() + broke->count()), report::kMostChartPoints);
}

TEST_F(ReportCardTest, KeptMissesMatchAFreshReadAfterScatteredChanges) {
    openDozen();
    auto& misses = card_->misses();
    misses.evaluation();
    const report::RunSource source{QStringLiteral("Super Pro"), {}, false};
    auto same = [&](const char* step) {
        const auto fresh = report::evaluate(report::readRuns(*db_, source));
        const auto& kept = misses.evaluation();
        ASSERT_EQ(kept.counted.size(), fresh.counted.size()) << step;
        for (std::size_t i = 0; i < fresh.counted.size(); ++i) {
            EXPECT_EQ(kept.counted[i].run, fresh.counted[i].run) << step;
            EXPECT_EQ(kept.counted[i].miss, fresh.counted[i].miss) << step;
        }
        ASSERT_EQ(kept.leftOut.size(), fresh.leftOut.size()) << step;
        for (std::size_t i = 0; i < fresh.leftOut.size(); ++i)
            EXPECT_EQ(kept.leftOut[i].run, fresh.leftOut[i].run) << step;
        EXPECT_EQ(kept.dialInMisses, fresh.dialInMisses) << step;
        EXPECT_EQ(kept.dialInLeftOut.size(), fresh.dialInLeftOut.size()) << step;
    };
    store::RecordSet rs(*db_);
    rs.setReadOnly(false);
    rs.setSource("Super Pro");
    rs.reload();
    // A counted run left out, a left-out run counted, one deleted, two added at the end.
    ASSERT_TRUE(rs.findFirstRun(3));
    rs.setValue("quarter", "");
    rs.update();
    ASSERT_TRUE(rs.findFirstRun(5));
    rs.setValue("quarter", "10.401");
    rs.update();
    ASSERT_TRUE(rs.findFirstRun(8));
    rs.deleteCurrent();
    same("edited and deleted");
    EXPECT_EQ(misses.reads(), 1);
    rs.moveLast();
    int run = 20;
    for (const char* quarter : {"10.395", "1o.41"}) {
        rs.addNew();
        rs.setValue("run", std::to_string(run++));
        rs.setValue("quarter", quarter);
        rs.setValue("class", "10.4");
        rs.setValue("predet", "10.4");
        rs.update();
    }
    ASSERT_TRUE(rs.findFirstRun(1));
    rs.setValue("quarter", "10.38");
    rs.update();
    same("added and the first edited");
    EXPECT_EQ(misses.reads(), 1);
}

TEST_F(ReportCardTest, OpenWindowTakesTheKeptMisses) {
    openDozen();
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(card_->misses().reads(), 1);
    EXPECT_EQ(w->evaluation().counted.size(), 12u);
    // A run saved: the window shows it, and the runs are read once for both.
    calculateIndexRun();
    type("quarter", "10.43");
    const auto before = card_->misses().runsRead();
    ui::captureMessages(true);
    click("updatebutt");
    ui::captureMessages(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->evaluation().counted.size(), 13u);
    EXPECT_EQ(card_->misses().reads(), 1);
    EXPECT_EQ(card_->misses().runsRead(), before + 1);
    EXPECT_EQ(cell(report::RowCounted, 0), QStringLiteral("13"));
}

TEST_F(ReportCardTest, ExportsOnePagePdf) {
    openDozen();
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    const QString pdf = dir_.filePath(QStringLiteral("card.pdf"));
    ui::takeChooserRequests();
    ui::setNextPath(pdf);
    ui::captureMessages(true);
    QTest::mouseClick(w->findChild<QAbstractButton*>("exportpdf"), Qt::LeftButton);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    const auto asked = ui::takeChooserRequests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Export Report Card"));
    EXPECT_TRUE(asked[0].suggested.endsWith(QStringLiteral("Report card 2026-12-15.pdf")));

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    EXPECT_TRUE(bytes.contains("/Count 1"));

    // A place that cannot be written: the racer is told, nothing else happens.
    const QString nowhere = dir_.filePath(QStringLiteral("no such folder/card.pdf"));
    ui::setNextPath(nowhere);
    QTest::mouseClick(w->findChild<QAbstractButton*>("exportpdf"), Qt::LeftButton);
    const auto shown = ui::takeCapturedMessages();
    ui::captureMessages(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (ui::ShownMessage{QStringLiteral("The report could not be written to %1.")
                                              .arg(QDir::toNativeSeparators(nowhere)),
                                          ui::MessageIcon::Warning}));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(ReportCardTest, F1OpensTheReportCardPage) {
    openDozen();
    auto* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::helpTopic(w), QStringLiteral("report-card"));
    app::HelpFilter filter(QStringLiteral(DRAVLIN_MANUAL_SOURCE));
    w->activateWindow();
    ui::sendHelpKey(w);
    QCoreApplication::processEvents();
    ASSERT_NE(filter.helpWindow(), nullptr);
    EXPECT_EQ(filter.helpWindow()->currentTopic(), QStringLiteral("report-card"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(DRAVLIN_MANUAL_SOURCE "/report-card.html")));
}

} // namespace
