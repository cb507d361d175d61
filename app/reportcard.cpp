#include "app/reportcard.h"

#include "chartwindows/views.h"
#include "report/stats.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"
#include "ui/progress.h"

#include <optional>

#include <QAction>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace app {

namespace {
// The breakout risk the racer chose last, kept between starts.
QString riskSettingsKey() {
    return QStringLiteral("ReportCard/risk");
}
} // namespace

ReportCard::ReportCard(sheet::RunSheet& sheet, store::Database& db)
    : QObject(&sheet), sheet_(sheet), db_(db), misses_(db),
      risk_(std::clamp(QSettings().value(riskSettingsKey(), 10).toInt(), 1, 50)) {
    QAction* entry =
        sheet_.addFileEntry(QStringLiteral("Report Card..."), QStringLiteral("mnureport"));
    connect(entry, &QAction::triggered, this, &ReportCard::open);
    connect(&sheet_, &sheet::RunSheet::recordSetChanged, this, &ReportCard::sourceChanged);
    // A restore brings back another file's runs under the same names.
    connect(&sheet_, &sheet::RunSheet::runDatabasesChanged, this, [this] {
        misses_.invalidate();
        sourceChanged();
    });
    connect(&sheet_, &sheet::RunSheet::calculated, this, &ReportCard::calculated);
    misses_.setSource(source());
}

report::RunSource ReportCard::source() const {
    const store::RecordSet& rs = std::as_const(sheet_).session().records();
    return {QString::fromStdString(rs.table()), rs.selection(), rs.isEmptySelection()};
}

void ReportCard::open() {
    if (!window_) {
        // The racer has been told when the window cannot be had; the sheet goes on.
        const chartwindows::Windows* windows = source_(&sheet_);
        if (!windows)
            return;
        // A window of its own beside the sheet (not modal), gone when closed so each
        // opening starts afresh; the risk setting is kept here.
        view_ = windows->reportCard(db_, sheet_.clock(), risk_, &sheet_);
        window_ = view_->widget();
        window_->setAttribute(Qt::WA_DeleteOnClose);
        view_->onRiskChanged(this, [this](int risk) {
            risk_ = risk;
            QSettings().setValue(riskSettingsKey(), risk);
            // A hint already shown follows the new risk.
            if (calculatedRun_)
                showHint();
        });
        view_->setSheetRun(run_);
        showInWindow();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ReportCard::sourceChanged() {
    // Another record set (or runs saved, deleted, imported): the hint no longer belongs
    // to the run shown. The misses kept follow the runs changed when next looked at:
    // at once for an open report card, else at the next Calculate.
    calculatedRun_ = false;
    run_ = {};
    misses_.setSource(source());
    if (window_) {
        view_->setSheetRun(run_);
        showInWindow();
    }
}

void ReportCard::showInWindow() {
    // The window takes the kept misses: the runs are read once, for both. Reading all
    // of a large run database shows a bar once it takes more than half a second.
    std::optional<ui::LongWork> work;
    if (misses_.readsAll()) {
        work.emplace(&sheet_, QStringLiteral("Reading the runs..."),
                     QStringLiteral("reportprogress"), false);
        const auto total = static_cast<std::size_t>(sheet_.session().recordCount());
        misses_.setProgress([&work, total](std::size_t done) { work->step(done, total); });
    }
    const report::Evaluation& eval = misses_.evaluation();
    misses_.setProgress({});
    work.reset();
    view_->showEvaluation(source(), eval, misses_.readFailed());
}

void ReportCard::calculated(const sheet::CalculatedTexts& texts) {
    calculatedRun_ = true;
    run_ = {texts.predet.toStdString(), texts.predts.toStdString(), texts.prevts.toStdString(),
            texts.tsused.toStdString(), texts.tsratio.toStdString()};
    showHint();
    if (window_)
        view_->setSheetRun(run_);
}

void ReportCard::showHint() {
    sheet_.setPredictionHint(
        QString::fromStdString(report::sheetHint(misses_.evaluation(), risk_, run_)));
}

} // namespace app
