// The windows that draw charts (the two tuners and the report card) as the rest of the
// program sees them: plain interfaces and the functions that make them, with nothing
// of the chart library in sight. The program takes them from a module it loads the
// first time one of these windows opens (app/chartmodule.h), so it starts without the
// chart library and the OpenGL libraries that library pulls in; tests and tools link
// them in (chartwindows/linked.cpp).
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/runsource.h"
#include "report/stats.h"
#include "ui/clock.h"

class QObject;
class QWidget;
namespace store {
class Database;
class RecordRows;
} // namespace store
namespace tuners {
class TunerWindow;
}
namespace report {
class ReportWindow;
}

namespace chartwindows {

// A tuner window. It belongs to its widget: gone when the widget is.
class TunerView {
public:
    virtual QWidget* widget() = 0;
    // The window's work as the tuner controller asks for it (tuners/tunerwindow.h says
    // what each does).
    virtual void load() = 0;
    virtual void reopen() = 0;
    virtual std::optional<QString> sourceName() const = 0;
    virtual void setSourceName(const QString& name) = 0;
    virtual bool importRows(const std::vector<std::string>& fields,
                            const std::vector<std::vector<std::optional<std::string>>>& rows) = 0;
    virtual std::optional<bool> importBy(const std::function<bool(store::RecordRows&)>& add) = 0;
    virtual void reloadFromFile() = 0;
    virtual void afterRollback() = 0;
    virtual void showAccepted(float value) = 0;
    virtual void showStatus(const QString& text) = 0;
    // Called with the constant Accept offers, and when the window closes, as long as
    // `context` lives.
    virtual void onAccepted(QObject* context, std::function<void(float)> accepted) = 0;
    virtual void onClosing(QObject* context, std::function<void()> closing) = 0;

protected:
    ~TunerView() = default;
};

// The report card's window. It belongs to its widget: gone when the widget is.
class ReportView {
public:
    virtual QWidget* widget() = 0;
    virtual void setSheetRun(const report::SheetRun& run) = 0;
    virtual void showEvaluation(const report::RunSource& source, const report::Evaluation& eval,
                                bool readFailed) = 0;
    // Called with the breakout risk the racer sets, as long as `context` lives.
    virtual void onRiskChanged(QObject* context, std::function<void(int)> changed) = 0;

protected:
    ~ReportView() = default;
};

// What makes each window, parented to `parent`.
struct Windows {
    TunerView* (*throttleStopTuner)(store::Database& db, QWidget* parent);
    TunerView* (*predictionTuner)(store::Database& db, QWidget* parent);
    ReportView* (*reportCard)(store::Database& db, ui::Clock clock, int riskPercent,
                              QWidget* parent);
};

// The windows of the linked-in classes (what the module hands out too).
const Windows& linkedWindows();
// The interface of a window of those classes (a tuner of another kind, in a test).
TunerView* tunerView(tuners::TunerWindow* window);
ReportView* reportView(report::ReportWindow* window);

// The module's one entry point: its windows, when `version` and `interface` are the
// program's own (a module of another build is refused: it may lay out the store's
// objects otherwise).
inline constexpr int kInterface = 1;
inline constexpr const char* kEntryPoint = "dravlin_chart_windows";
using EntryPoint = const Windows* (*)(const char* version, int interface);

} // namespace chartwindows
