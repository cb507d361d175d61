// Joins the run sheet and the report card: the File menu entry that opens the report
// over the sheet's current record set, the report following that set, and the hint
// beside `predts` after Calculate. The sheet knows nothing of the report.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/chartsource.h"
#include "report/misscache.h"
#include "report/reportwindow.h"
#include "report/runsource.h"
#include "report/stats.h"

namespace sheet {
class RunSheet;
struct CalculatedTexts;
} // namespace sheet
namespace store {
class Database;
}
namespace chartwindows {
class ReportView;
}
namespace app {

class ReportCard : public QObject {
    Q_OBJECT
public:
    // Adds "Report Card..." (`mnureport`) to the sheet's File menu; lives as long as
    // the sheet (its parent).
    ReportCard(sheet::RunSheet& sheet, store::Database& db);

    // Where the report window comes from; the program's own (chartWindows) unless told.
    void setChartSource(ChartSource source) { source_ = std::move(source); }

    // The open report window, null when none is open.
    QWidget* widget() const { return window_.data(); }
    // The same, for the tests and tools that link the window in (the program itself
    // knows it only through chartwindows::ReportView).
    report::ReportWindow* window() const {
        return qobject_cast<report::ReportWindow*>(window_.data());
    }
    // Breakout risk in percent; the window's setting, kept between openings.
    int riskPercent() const { return risk_; }
    // The misses the hint is built from, kept between presses of Calculate.
    const report::MissCache& misses() const { return misses_; }
    report::MissCache& misses() { return misses_; }

private:
    void open();
    report::RunSource source() const;
    void sourceChanged();
    void calculated(const sheet::CalculatedTexts& texts);
    void showHint();
    void showInWindow();

    sheet::RunSheet& sheet_;
    store::Database& db_;
    ChartSource source_ = chartWindows;
    QPointer<QWidget> window_;
    chartwindows::ReportView* view_ = nullptr; // window_'s: valid while it is
    report::MissCache misses_;
    int risk_ = 10;
    bool calculatedRun_ = false; // the sheet shows a run Calculate has just worked on
    report::SheetRun run_;
};

} // namespace app
