// The report card (Form11): how close the predictions came over a set of runs, with
// charts, and the margin a chosen breakout risk asks for.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/runsource.h"
#include "report/stats.h"
#include "store/recordset.h"
#include "ui/clock.h"

class QChartView;
class QLabel;
class QPainter;
class QRect;
class QSpinBox;
class QTableWidget;

namespace store {
class Database;
}

namespace report {

// Most points a chart draws: a larger set shows its most recent runs, and the legend
// counts the rest.
inline constexpr std::size_t kMostChartPoints = 2000;

// Rows of the summary table, top to bottom.
enum SummaryRow {
    RowCounted,
    RowLeftOut,
    RowBreakouts,
    RowBreakoutShare,
    RowMeanMiss,
    RowSdMiss,
    RowMeanAbsMiss,
    RowClosest,
    RowMargin,
    RowSetting,
    SummaryRows
};

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ReportWindow(store::Database& db, ui::Clock clock, int riskPercent = 10,
                 QWidget* parent = nullptr);
    ~ReportWindow() override;

    // Reads the runs of `source` afresh and redraws.
    void setSource(const RunSource& source);
    void refresh();
    // Shows figures someone else has read already (the sheet's kept misses) for
    // `source`; `readFailed`: its runs could not be read.
    void showEvaluation(const RunSource& source, const Evaluation& eval, bool readFailed = false);
    // The run on the sheet, whose TS setting the margin is carried over to and whose
    // expected ET the dial-in is built on (empty texts: Calculate has not run).
    void setSheetRun(const SheetRun& run);

    int riskPercent() const;
    const Evaluation& evaluation() const { return eval_; }

    // Paints the report (summary and charts) on one page of a PDF file; false when it
    // cannot be written.
    bool exportPdf(const QString& path);

signals:
    void riskChanged(int riskPercent);

private:
    void buildUi();
    QWidget* buildDialIn();
    void redraw();
    void fillSummary();
    void fillDialIn();
    void fillCharts();
    void fillIndexChart();
    void fillMissChart(); // the only chart the risk moves
    void fillHcfChart();
    void exportClicked();
    QString sourceText() const;
    QString leftOutText() const;
    void paintPage(QPainter& p, const QRect& page);

    store::Database& db_;
    ui::Clock clock_;
    RunSource source_;
    Evaluation eval_;
    SheetRun run_;
    bool readFailed_ = false;

    QWidget* body_ = nullptr; // everything below the heading row: what the PDF shows
    QLabel* sourceLabel_ = nullptr;
    QSpinBox* risk_ = nullptr;
    QTableWidget* summary_ = nullptr;
    QLabel* leftOut_ = nullptr;
    QLabel* marginNote_ = nullptr;
    QLabel* dialInCaption_ = nullptr;
    QLabel* dialInMargin_ = nullptr;
    QLabel* dialIn_ = nullptr;
    QLabel* dialInNote_ = nullptr;
    QChartView* indexChart_ = nullptr;
    QChartView* missChart_ = nullptr;
    QChartView* hcfChart_ = nullptr;
};

} // namespace report
