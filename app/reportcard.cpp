#include "app/reportcard.h"

#include "report/reportwindow.h"
#include "report/stats.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "store/recordset.h"

#include <QAction>

namespace app {

ReportCard::ReportCard(sheet::RunSheet& sheet, store::Database& db)
    : QObject(&sheet), sheet_(sheet), db_(db) {
    QAction* entry =
        sheet_.addFileEntry(QStringLiteral("Report Card..."), QStringLiteral("mnureport"));
    connect(entry, &QAction::triggered, this, &ReportCard::open);
    connect(&sheet_, &sheet::RunSheet::recordSetChanged, this, &ReportCard::sourceChanged);
    connect(&sheet_, &sheet::RunSheet::calculated, this, &ReportCard::calculated);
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
            // A hint already shown follows the new risk.
            if (calculatedRun_)
                calculated(predts_, tsratio_);
        });
        window_->setSheetRun(predts_, tsratio_);
        window_->setSource(source());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ReportCard::sourceChanged() {
    // Another record set (or runs saved): the hint no longer belongs to the run shown.
    calculatedRun_ = false;
    predts_.clear();
    tsratio_.clear();
    if (window_) {
        window_->setSheetRun(predts_, tsratio_);
        window_->setSource(source());
    }
}

void ReportCard::calculated(const QString& predts, const QString& tsratio) {
    calculatedRun_ = true;
    predts_ = predts;
    tsratio_ = tsratio;
    std::vector<report::RunMiss> counted;
    try {
        counted = report::evaluate(report::readRuns(db_, source())).counted;
    } catch (const store::Error&) {
        // No runs to learn from: the hint says so below.
    }
    sheet_.setPredictionHint(QString::fromStdString(report::settingHint(
        report::missesOf(counted), risk_, predts.toStdString(), tsratio.toStdString())));
    if (window_)
        window_->setSheetRun(predts_, tsratio_);
}

} // namespace app
