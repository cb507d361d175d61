#include "app/startup.h"

#include "app/about.h"
#include "app/reportcard.h"
#include "app/runlog.h"
#include "app/splash.h"
#include "app/tunercontroller.h"
#include "sheet/backupdrives.h"
#include "sheet/runsheet.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/error.h"
#include "ui/artwork.h"
#include "ui/messages.h"
#include "ui/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <exception>
#include <filesystem>

namespace app {

namespace {

// The logo as the icon of every window that brings none of its own (dialogs, messages).
// Given only once the splash and the run sheet, which bring their own, are made: the
// toolkit hands every window it makes the program's icon first, at every size drawn. A
// message before then brings the logo itself.
void useLogoAsWindowIcon() {
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(ui::logoIcon());
}

} // namespace

Startup::Startup(std::function<QString()> databaseFile, int splashDurationMs, QObject* parent)
    : QObject(parent), databaseFile_(std::move(databaseFile)), splashMs_(splashDurationMs) {}

Startup::~Startup() {
    // After closeFiles the windows hold a closed file: they go with the process.
    if (filesClosed_)
        return;
    // The sheet holds record sets on the database: it goes first.
    delete sheet_.data();
    db_.reset();
    lock_.reset();
    delete splash_.data();
}

void Startup::closeFiles() {
    filesClosed_ = true;
    if (sheet_)
        sheet_->session().close();
    db_.reset();
    lock_.reset();
}

Splash* Startup::splash() const {
    return splash_.data();
}
sheet::RunSheet* Startup::runSheet() const {
    return sheet_.data();
}

void Startup::start() {
    // Until the run sheet is up, the only windows are passing ones (the splash, a
    // message); closing them must not end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // One program per file: a second start leaves the file alone, and shows no splash.
    path_ = databaseFile_();
    lock_ = std::make_unique<DatabaseLock>(path_);
    if (lock_->state() == DatabaseLock::State::HeldByAnother) {
        const QString text = lock_->heldMessage();
        lock_->askHolderToShow();
        lock_.reset();
        ui::showMessage(nullptr, text);
        // Queued: the event loop that is to end may not run yet.
        QTimer::singleShot(0, this, [this] { emit finished(1); });
        return;
    }
    if (lock_->state() == DatabaseLock::State::Held)
        removeLeftovers();
    splash_ = new Splash;
    splash_->timer()->setInterval(splashMs_);
    // Queued: the splash is deleted in handOver, which must not happen inside its
    // own timer's signal.
    connect(splash_, &Splash::timeUp, this, &Startup::handOver, Qt::QueuedConnection);
    splash_->show();
}

// What programs stopped midway left behind (a kill, a power cut): a restore's copy
// beside the file and in the temporary folder, a back-up's part in the folder last
// backed up to. Only what was written before this start and no program holds.
void Startup::removeLeftovers() {
    const auto started = std::filesystem::file_time_type::clock::now();
    const auto file = ui::toPath(path_);
    store::removeLeftovers(file, started);
    const QString backups = sheet::lastBackupFolder();
    if (!backups.isEmpty())
        store::removeBackupPart(ui::toPath(backups), file, started);
}

void Startup::handOver() {
    if (handedOver_)
        return;
    handedOver_ = true;

    // The splash goes first: it and the run sheet are never on screen together.
    if (splash_) {
        splash_->close();
        delete splash_.data();
    }

    const QString path = path_;
    bool created = false;
    try {
        db_ = store::Database::openOrCreate(ui::toPath(path), created);
    } catch (const std::exception& e) {
        fail(path, QString::fromUtf8(e.what()));
        return;
    }

    if (created)
        ui::showMessage(nullptr, (creationNote_ ? creationNote_() : QString()) +
                                     QStringLiteral("A new database file was created at %1. It "
                                                    "holds one run database, \"Runs\".")
                                         .arg(QDir::toNativeSeparators(path)));

    try {
        sheet_ = new sheet::RunSheet(*db_);
        addAboutEntry(*sheet_, path);
        connect(sheet_, &sheet::RunSheet::exitRequested, this, [this] { emit finished(0); });
        new ReportCard(*sheet_, *db_); // owned by the sheet
        new RunLog(*sheet_);           // owned by the sheet
        // The sheet's child: goes with it. A run database deleted or the file restored
        // from a back-up: the open tuners read their tables again.
        auto* tunerController = new app::TunerController(*sheet_, *db_, sheet_);
        connect(sheet_, &sheet::RunSheet::runDatabasesChanged, tunerController,
                &app::TunerController::refreshFromFile);
        if (!sheet_->load()) {
            delete sheet_.data();
            emit finished(1);
            return;
        }
    } catch (const std::exception& e) {
        delete sheet_.data();
        fail(path, QString::fromUtf8(e.what()));
        return;
    }
    sheet_->show();
    // Each box shown asks for its paint later; taken now, before the window is first
    // painted, they are part of that paint instead of a second one where the window is
    // ready at once (no window system between).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    useLogoAsWindowIcon();
    // A second start on the file touches the lock: the run sheet comes to the front.
    if (lock_ && lock_->state() == DatabaseLock::State::Held) {
        auto* watcher = new QFileSystemWatcher({DatabaseLock::lockPath(path_)}, sheet_);
        connect(watcher, &QFileSystemWatcher::fileChanged, sheet_, [this] {
            if (!sheet_)
                return;
            if (sheet_->isMinimized())
                sheet_->showNormal();
            sheet_->raise();
            sheet_->activateWindow();
            emit broughtToFront();
        });
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
    emit sheetShown();
}

void Startup::fail(const QString& path, const QString& what) {
    // The store's messages name the file; should one not, the racer still learns
    // which file it is.
    QString text = what;
    if (!text.contains(QFileInfo(path).fileName()))
        text = QStringLiteral("The database file %1 cannot be used.\n\n%2")
                   .arg(QDir::toNativeSeparators(path), what);
    db_.reset();
    lock_.reset();
    ui::showMessage(nullptr, text, ui::MessageIcon::Warning);
    emit finished(1);
}

} // namespace app
