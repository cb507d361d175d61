#include "app/reportcard.h"

#include "report/reportwindow.h"
#include "report/stats.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"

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
    connect(&sheet_, &sheet::RunSheet::runDatabasesChanged, this, &ReportCard::sourceChanged);
    connect(&sheet_, &sheet::RunSheet::calculated, this, &ReportCard::calculated);
    misses_.setSource(source());
}

report::RunSource ReportCard::source() const {
    const store::RecordSet& rs = sheet_.recordSet();
    return {QString::fromStdString(rs.table()), rs.selection(), rs.isEmptySelection()};
}

void ReportCard::open() {
    if (!window_) {
        // A window of its own beside the sheet (not modal), gone when closed so each
        // opening starts afresh; the risk setting is kept here.
        window_ = new report::ReportWindow(db_, sheet_.clock(), risk_, &sheet_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(window_, &report::ReportWindow::riskChanged, this, [this](int risk) {
            risk_ = risk;
            QSettings().setValue(riskSettingsKey(), risk);
            // A hint already shown follows the new risk.
            if (calculatedRun_)
                showHint();
        });
        window_->setSheetRun(run_);
        window_->setSource(source());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ReportCard::sourceChanged() {
    // Another record set (or runs saved, deleted, imported): the hint no longer belongs
    // to the run shown, and the misses kept are read again once the sheet's own work
    // is done, so the next Calculate finds them ready.
    calculatedRun_ = false;
    run_ = {};
    misses_.setSource(source());
    if (!refreshQueued_) {
        refreshQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            refreshQueued_ = false;
            misses_.evaluation();
        });
    }
    if (window_) {
        window_->setSheetRun(run_);
        window_->setSource(source());
    }
}

void ReportCard::calculated(const sheet::CalculatedTexts& texts) {
    calculatedRun_ = true;
    run_ = {texts.predet.toStdString(), texts.predts.toStdString(), texts.prevts.toStdString(),
            texts.tsused.toStdString(), texts.tsratio.toStdString()};
    showHint();
    if (window_)
        window_->setSheetRun(run_);
}

void ReportCard::showHint() {
    sheet_.setPredictionHint(
        QString::fromStdString(report::sheetHint(misses_.evaluation(), risk_, run_)));
}

} // namespace app
