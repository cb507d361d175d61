// Runs in and out as CSV from the File menu: the current record set (the whole run
// database, or a query's selection while one is browsed) written to a file, and a
// file's runs appended to the current run database in VIEW.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QStandardPaths>

#include "sheet/filecommands.h"
#include "sheet/modetable.h"
#include "sheet/runsheet.h"
#include "store/csv.h"
#include "store/error.h"
#include "ui/choosers.h"
#include "ui/messages.h"
#include "ui/paths.h"
#include "ui/progress.h"
#include "ui/startfolders.h"

namespace sheet {

namespace {
// Texts as literals: a QString built before main could throw where nothing catches it.
constexpr auto kHelpTopic = QLatin1StringView("csv");
constexpr auto kFilter = QLatin1StringView("CSV files (*.csv);;All files (*)");
// Files longer than this show a progress dialog while they are imported.
constexpr qint64 kLongFile = qint64{64} * 1024;

// The run database's name as a file name: characters no file system takes become '_'.
QString fileNameFor(const QString& runDatabase) {
    QString name = runDatabase.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("runs") : name) + QStringLiteral(".csv");
}

// A date in the system's short date form, as YYYY-MM-DD. A two-digit year is taken
// in 1970..2069 rather than in the 1900s.
std::optional<std::string> shortDate(std::string_view text) {
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate d = locale.toDate(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed(), format);
    if (!d.isValid())
        return std::nullopt;
    if (!format.contains(QStringLiteral("yyyy")) && d.year() < 1970)
        d = d.addYears(100);
    return d.toString(Qt::ISODate).toStdString();
}
} // namespace

void FileCommands::addCsvEntries() {
    connect(sheet_.addFileEntry(QStringLiteral("Export Runs to CSV..."),
                                QStringLiteral("mnuexportcsv")),
            &QAction::triggered, this, &FileCommands::exportRunsToCsv);
    connect(sheet_.addFileEntry(QStringLiteral("Import Runs from CSV..."),
                                QStringLiteral("mnuimportcsv")),
            &QAction::triggered, this, &FileCommands::importRunsFromCsv);
}

void FileCommands::exportRunsToCsv() {
    const QString suggested =
        ui::proposedPath(ui::FileKind::Csv, fileNameFor(session_.runDatabase()));
    const QString path = ui::chooseSaveFile(&sheet_, QStringLiteral("Export Runs to CSV"),
                                            suggested, kFilter, kHelpTopic);
    if (path.isEmpty())
        return;
    ui::rememberFolder(ui::FileKind::Csv, path);
    int runs = 0;
    try {
        // A long export shows a bar (after half a second) and keeps the window painted.
        ui::LongWork work(&sheet_, QStringLiteral("Exporting runs..."),
                          QStringLiteral("csvexportprogress"));
        runs =
            session_.exportRunsCsv(ui::toPath(path), [&work](std::size_t done, std::size_t total) {
                return work.step(done, total);
            });
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_,
                        QStringLiteral("The runs could not be exported.\n%1")
                            .arg(QString::fromStdString(e.what())),
                        ui::MessageIcon::Warning);
        return;
    }
    if (runs < 0)
        return; // cancelled: no file written
    ui::showMessage(&sheet_, QStringLiteral("%1 runs were written to %2.")
                                 .arg(runs)
                                 .arg(QDir::toNativeSeparators(path)));
}

void FileCommands::importRunsFromCsv() {
    if (!session_.allows(FileWork::ImportCsv)) {
        ui::showMessage(&sheet_,
                        QStringLiteral("Runs can be imported only in VIEW mode. Save or quit the "
                                       "runs you are working on, then import again."),
                        ui::MessageIcon::Warning);
        return;
    }
    const QString path =
        ui::chooseOpenFile(&sheet_, QStringLiteral("Import Runs from CSV"),
                           ui::startFolder(ui::FileKind::Csv), kFilter, kHelpTopic);
    if (path.isEmpty())
        return;
    ui::rememberFolder(ui::FileKind::Csv, path);

    const QString table = session_.runDatabase();
    store::CsvImportOptions options;
    options.readDate = shortDate;
    options.dateForm = QLocale().dateFormat(QLocale::ShortFormat).toStdString();
    std::unique_ptr<QProgressDialog> progress;
    if (QFileInfo(path).size() > kLongFile) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing runs..."),
                                                     QStringLiteral("Cancel"), 0, 1000, &sheet_);
        progress->setObjectName(QStringLiteral("csvprogress"));
        progress->setWindowTitle(ui::kMessageTitle);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumWidth(320);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
        progress->setValue(0);
        options.progress = [&progress](std::size_t done, std::size_t total) {
            // A modal progress dialog takes the racer's Cancel while it is set.
            progress->setValue(static_cast<int>(total ? done * 1000 / total : 1000));
            return !progress->wasCanceled();
        };
    }

    std::optional<Session::CsvImport> imported;
    try {
        imported = session_.importRunsCsv(ui::toPath(path), options);
    } catch (const store::Error& e) {
        progress.reset();
        ui::showMessage(&sheet_,
                        QStringLiteral("The runs could not be imported; nothing was stored.\n%1")
                            .arg(QString::fromStdString(e.what())),
                        ui::MessageIcon::Warning);
        return;
    }
    progress.reset();
    if (!imported || imported->cancelled)
        return;
    const auto& result = *imported;
    if (result.firstRecordNew)
        sheet_.guard([&] { session_.readTuningConstants(); });
    sheet_.showLastRunReadOnly();
    QString said = QStringLiteral("%1 runs were imported into %2.").arg(result.runs).arg(table);
    if (result.renumbered > 0)
        said += QStringLiteral(" %1 of them had a run number %2 already holds and were numbered "
                               "after its last run.")
                    .arg(result.renumbered)
                    .arg(table);
    ui::showMessage(&sheet_, said);
}

} // namespace sheet
