/*
 * Wraps the tuner and report windows in the plain interfaces the rest of the program uses. A
 * caller picks a function from the table linkedWindows returns; it builds the window, then an
 * adapter that forwards calls to it and turns its signals into callbacks.
 */
#include "chartwindows/views.h"

#include <QObject>

#include <utility>

#include "report/reportwindow.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

namespace chartwindows {

namespace {

// Each view is a child of its window, so it goes with the window.
class TunerOf final : public QObject, public TunerView {
public:
    // The window is the QObject parent and deletes this adapter, so a TunerView pointer must not
    // be used after its widget is gone.
    explicit TunerOf(tuners::TunerWindow* w) : QObject(w), w_(w) {}

    QWidget* widget() override { return w_; }
    void load() override { w_->load(); }
    void reopen() override { w_->reopen(); }
    std::optional<QString> sourceName() const override { return w_->sourceName(); }
    void setSourceName(const QString& name) override { w_->setSourceName(name); }
    bool importRows(const std::vector<std::string>& fields,
                    const std::vector<std::vector<std::optional<std::string>>>& rows) override {
        return w_->importRows(fields, rows);
    }
    std::optional<bool> importBy(const std::function<bool(store::RecordRows&)>& add) override {
        return w_->importBy(add);
    }
    void reloadFromFile() override { w_->reloadFromFile(); }
    void afterRollback() override { w_->afterRollback(); }
    void showAccepted(float value) override { w_->showAccepted(value); }
    void showStatus(const QString& text) override { w_->showStatus(text); }
    // The connection ends when either the window or the context is destroyed. A second call adds
    // another callback and does not replace the first.
    void onAccepted(QObject* context, std::function<void(float)> accepted) override {
        QObject::connect(w_, &tuners::TunerWindow::constantAccepted, context, std::move(accepted));
    }
    void onClosing(QObject* context, std::function<void()> closing) override {
        QObject::connect(w_, &tuners::TunerWindow::closing, context, std::move(closing));
    }

private:
    tuners::TunerWindow* w_;
};

// Same ownership as TunerOf: the window deletes the adapter, and w_ owns nothing.
class ReportOf final : public QObject, public ReportView {
public:
    explicit ReportOf(report::ReportWindow* w) : QObject(w), w_(w) {}

    QWidget* widget() override { return w_; }
    void setSheetRun(const report::SheetRun& run) override { w_->setSheetRun(run); }
    void showEvaluation(const report::RunSource& source, const report::Evaluation& eval,
                        bool readFailed) override {
        w_->showEvaluation(source, eval, readFailed);
    }
    void onRiskChanged(QObject* context, std::function<void(int)> changed) override {
        QObject::connect(w_, &report::ReportWindow::riskChanged, context, std::move(changed));
    }

private:
    report::ReportWindow* w_;
};

TunerView* throttleStopTuner(store::Database& db, QWidget* parent) {
    return tunerView(new tuners::ThrottleStopTuner(db, parent));
}

TunerView* predictionTuner(store::Database& db, QWidget* parent) {
    return tunerView(new tuners::PredictionTuner(db, parent));
}

ReportView* reportCard(store::Database& db, ui::Clock clock, int riskPercent, QWidget* parent) {
    return reportView(new report::ReportWindow(db, std::move(clock), riskPercent, parent));
}

// The order must match the members of Windows. The two tuner functions have the same type, so
// swapping them would still compile and open the wrong tuner.
constexpr Windows kLinked = {&throttleStopTuner, &predictionTuner, &reportCard};

} // namespace

// The table is a constant of the binary this is linked into; when that is a loaded module, the
// reference holds only while the module stays loaded.
const Windows& linkedWindows() {
    return kLinked;
}

// The window must not be null: it is what deletes the adapter, and every call goes through it.
TunerView* tunerView(tuners::TunerWindow* window) {
    return new TunerOf(window);
}

ReportView* reportView(report::ReportWindow* window) {
    return new ReportOf(window);
}

} // namespace chartwindows
