/*
 * Lets the racer copy the database file into a chosen folder and, the other way, puts a chosen
 * back-up in the place of the database file. A back-up runs from openBackupWindow to the folder
 * window, whose OK works out the target and runs the progress window. That window copies in a
 * timer tick and emits copyEnded, which the folder window passes on to rebindAfterBackup. The
 * session does the copying and restoring; the code here chooses paths, words failures and brings
 * the sheet up to date. A restore keeps a strict order: prepare a checked copy, ask, replace the
 * file, then rebuild the menu and bind.
 */
#include "sheet/backup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <system_error>

#include "sheet/backupdrives.h"
#include "sheet/dialogs.h"
#include "sheet/filecommands.h"
#include "sheet/modetable.h"
#include "sheet/runsheet.h"
#include "sheet/session.h"
#include "store/backup.h"
#include "store/error.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/paths.h"
#include "ui/startfolders.h"
#include "ui/stepprogress.h"
#include "ui/storestep.h"
#include "ui/style.h"

namespace sheet {

// --- Dir1 ------------------------------------------------------------------------------

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("Dir1"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(14);
    setItemsExpandable(false);
    // Every folder listed is open or a child of the open one: no expand arrows.
    setStyleSheet(ui::style::folderList());
    // The path is taken out of the item before setPath clears the tree, which deletes that item.
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { setPath(item->data(0, Qt::UserRole).toString()); });
}

// The checks come before the first change, so a refused folder leaves the path and the tree alone
// and sends no signal. An empty string is refused by name because QDir would read it as the
// current directory.
bool FolderList::setPath(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return false;
    path_ = QDir::cleanPath(dir.absolutePath());

    // The open folder and the folders above it, each open, down from the root.
    QStringList chain;
    // Prepending on the way up puts the root first, and cdUp ends the loop at the root. For
    // /mnt/stick/runs the chain is /, /mnt, /mnt/stick, /mnt/stick/runs.
    for (QDir up(path_);;) {
        chain.prepend(up.absolutePath());
        if (!up.cdUp())
            break;
    }
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& p : chain) {
        // The root has no last part for dirName to give, so its whole path is its label; the
        // folders below show only their own name.
        const QString name = parentItem ? QDir(p).dirName() : QDir::toNativeSeparators(p);
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, {name})
                                : new QTreeWidgetItem(this, {name});
        item->setData(0, Qt::UserRole, p);
        item->setIcon(0, open);
        parentItem = item;
    }
    // parentItem is now the open folder, the last of the chain, so its sub-folders hang under it.
    // Files and hidden folders are left out by the filter.
    for (const QFileInfo& sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QTreeWidgetItem(parentItem, {sub.fileName()});
        item->setData(0, Qt::UserRole, QDir::cleanPath(sub.absoluteFilePath()));
        item->setIcon(0, closed);
    }
    expandAll();
    setCurrentItem(parentItem);
    // Sent last, when path() and the tree both show the new folder.
    emit pathChanged(path_);
    return true;
}

// --- Form10 ----------------------------------------------------------------------------

BackupFolderDialog::BackupFolderDialog(Session& session, QWidget* parent, QStringList drives)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Select Drive & Folder"));
    // Each window is made with new and deletes itself once closed; openBackupWindow then finds
    // none and makes another.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog with a close box; as a child window it stays out of the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::setHelpTopic(this, QStringLiteral("backup"));

    // An empty list counts as none given, so a caller cannot use it to offer no drives at all.
    if (drives.isEmpty())
        drives = backupDrives();
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Select Drive Letter and Folder For Back-Up."));
    v->addWidget(text);
    drive1_ = new QComboBox;
    drive1_->setObjectName(QStringLiteral("Drive1"));
    // The racer sees native separators, while the item data keeps the path as given for setPath
    // and driveHolding.
    for (const QString& d : drives)
        drive1_->addItem(QDir::toNativeSeparators(d), d);
    v->addWidget(drive1_);
    dir1_ = new FolderList;
    dir1_->setMinimumSize(360, 260);
    v->addWidget(dir1_, 1);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("Command1"));
    // A dialog makes its push buttons auto-default, so Enter in the folder list could press OK as
    // well as open the folder.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setAutoDefault(false);
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);

    // Both start at the folder last backed up to, else at the home folder.
    const QString start = backupStartFolder();
    if (!dir1_->setPath(start))
        dir1_->setPath(QDir::rootPath());
    showDriveOf(dir1_->path());
    // activated comes from the racer's choice and not from setCurrentIndex, so showDriveOf can
    // move the box without opening another folder.
    connect(drive1_, &QComboBox::activated, this, &BackupFolderDialog::driveChosen);
    connect(ok, &QPushButton::clicked, this, &BackupFolderDialog::startCopy);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

// Opens the drive's own top folder, even when the open folder already lies on that drive. A
// refused setPath has changed nothing, so path() still tells where to put the box back.
void BackupFolderDialog::driveChosen(int index) {
    if (dir1_->setPath(drive1_->itemData(index).toString()))
        return;
    // A drive that cannot be read (no disk, not ready): back to the folder list's
    // drive, silently.
    showDriveOf(dir1_->path());
}

// The list is read back from the box in its own order, so the index driveHolding returns is also
// the box's index. With no match (-1) the box keeps its entry.
void BackupFolderDialog::showDriveOf(const QString& folder) {
    QStringList drives;
    for (int i = 0; i < drive1_->count(); ++i)
        drives.append(drive1_->itemData(i).toString());
    if (const int i = driveHolding(drives, folder); i >= 0)
        drive1_->setCurrentIndex(i);
}

// The folder is remembered before the copy, so it is the next start even if the copy fails or is
// called off. exec holds here until the progress window ends, and the inner block destroys that
// window before its parent closes.
void BackupFolderDialog::startCopy() {
    rememberBackupFolder(dir1_->path());
    const auto target = store::backupTarget(ui::toPath(dir1_->path()), session_.databasePath());
    {
        BackupProgressDialog progress(session_, target, this);
        connect(&progress, &BackupProgressDialog::copyEnded, this, &BackupFolderDialog::copyEnded);
        progress.exec();
    }
    close();
}

// --- Form6 -----------------------------------------------------------------------------

BackupProgressDialog::BackupProgressDialog(Session& session, std::filesystem::path target,
                                           QWidget* parent)
    : QDialog(parent), session_(session), target_(std::move(target)) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Back-Up"));
    setModal(true);
    // Fixed single border with a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::setHelpTopic(this, QStringLiteral("backup"));
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Backing up data files..."));
    text->setMinimumWidth(260);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    // Shown once the copy has taken half a second.
    progress1_ = new QProgressBar;
    progress1_->setObjectName(QStringLiteral("ProgressBar1"));
    progress1_->setTextVisible(false);
    progress1_->hide();
    v->addWidget(progress1_);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &BackupProgressDialog::copy);
    timer1_->start();
    // The hidden bar does not count in the size hint. expandedTo takes the larger of each side, so
    // a hint of 280 by 60 would give 300 by 90.
    setFixedSize(sizeHint().expandedTo(QSize(300, 90)));
    centreOnScreen(this);
}

// The close box, Escape and accept() all end here, so one stop of the timer covers them.
void BackupProgressDialog::done(int result) {
    // Closed before the tick: nothing is copied.
    timer1_->stop();
    QDialog::done(result);
}

// Turns a store::Error into the words for the racer. copyEnded goes out before the message box, so
// the run sheet is bound again without waiting for the racer to answer it.
void BackupProgressDialog::copy() {
    QString failure;
    bool ownFile = false;
    try {
        // Lives only inside the try block, so it is gone before a message is shown.
        ui::StepProgress progress(this, QString(), progress1_);
        session_.backUpTo(target_, progress.callback());
    } catch (const store::Error& e) {
        std::error_code ec;
        // With an error_code, a path that cannot be looked up gives false instead of throwing out
        // of this handler.
        ownFile = std::filesystem::equivalent(target_, session_.databasePath(), ec);
        const QFileInfo folder(ui::fromPath(target_.parent_path()));
        const QString disk = ui::diskFaultWords(e);
        // The first cause that holds is told: a folder missing or not writable, or a folder
        // bearing the target's name; then a disk fault that has words; last the store's own text.
        if (!folder.isDir() || !folder.isWritable() || QFileInfo(ui::fromPath(target_)).isDir())
            failure = QStringLiteral("The Disk or Drive is not Valid.");
        else if (!disk.isEmpty())
            failure = QStringLiteral("The back-up could not be made: %1.").arg(disk);
        else
            failure = QStringLiteral("The back-up could not be made.\n%1")
                          .arg(QString::fromStdString(e.what()));
    }
    emit copyEnded();
    // The handler filled failure in this case too, so ownFile must be tested first or the general
    // text would be shown.
    if (ownFile)
        ui::showMessage(this,
                        QStringLiteral("The back-up cannot be made in the folder of the "
                                       "database file itself. Choose another folder."),
                        ui::MessageIcon::Warning);
    else if (!failure.isEmpty())
        ui::showMessage(this, failure, ui::MessageIcon::Warning);
    else
        ui::showMessage(this, QStringLiteral("Files backed up successfully"));
    // Accepted after a failure as well: the result only ends exec, and startCopy does not read it.
    accept();
}

// --- The run sheet's side ----------------------------------------------------------------

void FileCommands::openBackupWindow() {
    // One folder window at a time; pressing the key again brings it forward.
    if (auto* open = sheet_.findChild<BackupFolderDialog*>(QStringLiteral("Form10"))) {
        open->raise();
        open->activateWindow();
        return;
    }
    // The sheet as parent and the object name Form10 are what findChild looks for when the key is
    // pressed again.
    auto* form = new BackupFolderDialog(session_, &sheet_);
    connect(form, &BackupFolderDialog::copyEnded, this, &FileCommands::rebindAfterBackup);
    form->show();
}

// Runs after a failed copy too, as copyEnded is sent either way. The controls are filled anew only
// when reopenAfterBackup returns true.
void FileCommands::rebindAfterBackup() {
    // In EDIT and ADD the sheet is left alone, so the run being edited or entered is
    // neither stored nor lost by a back-up.
    sheet_.guard([&] {
        if (session_.reopenAfterBackup())
            sheet_.showCurrent();
    });
}

// Nothing is replaced until restoreFrom: a wrong mode, no file chosen, the file in use, a failed
// check or any answer but Yes returns before it.
void FileCommands::restoreFromBackup() {
    if (!session_.allows(FileWork::Restore)) {
        ui::showMessage(&sheet_,
                        QStringLiteral("A back-up can be restored only in VIEW mode. Save or "
                                       "cancel the runs being edited or added, or return from "
                                       "the query, first."),
                        ui::MessageIcon::Warning);
        return;
    }
    const QString file = ui::chooseOpenFile(
        &sheet_, QStringLiteral("Restore from Back-Up"), ui::startFolder(ui::FileKind::Backup),
        QStringLiteral("Dravlin database files (*.mdb);;All files (*)"), QStringLiteral("backup"));
    if (file.isEmpty())
        return;
    // Remembered at once, so the next choice starts here even if this file is turned down below.
    ui::rememberFolder(ui::FileKind::Backup, file);
    // The same file under any name: a link of either kind (Windows makes hard ones).
    if (session_.isDatabaseFile(ui::toPath(file))) {
        ui::showMessage(&sheet_,
                        QStringLiteral("%1 is the database file in use, not a back-up of it. "
                                       "Nothing was changed.")
                            .arg(QDir::toNativeSeparators(file)),
                        ui::MessageIcon::Warning);
        return;
    }
    // A step that fails says why and that nothing changed.
    auto refused = [this](const std::function<void()>& step) {
        // Turned round, so that true means the step failed and the caller must return.
        return !ui::runStoreStep(
            &sheet_, step,
            {QStringLiteral("%1\nThe back-up was not restored; nothing was changed.")});
    };
    // One private copy, checked once: it is what takes the file's place when the racer
    // says yes, and goes when not.
    std::unique_ptr<store::RestoreCopy> copy;
    {
        // The block ends the progress display before the question is asked.
        ui::StepProgress progress(&sheet_, QStringLiteral("Checking the back-up..."));
        if (refused([&] { copy = session_.prepareRestore(ui::toPath(file), progress.callback()); }))
            return;
    }
    // This is the file's last-modified time, not a date read from inside the back-up.
    const QString when = QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    // Both values go into one arg call, so a file name that itself holds %2 is not filled in with
    // the date.
    const auto answer = ui::askQuestion(
        &sheet_,
        QStringLiteral("Restore the back-up %1, made on %2?\n\nEvery run database and both "
                       "tuners are replaced by the back-up's; what they hold now is lost.")
            .arg(QDir::toNativeSeparators(file), when));
    if (answer != ui::Answer::Yes)
        return;
    if (refused([&] { session_.restoreFrom(*copy); }))
        return;
    // The file is another now: the menu from its tables, its first run database bound.
    rebuildDatabaseMenu();
    const auto& names = session_.runDatabaseNames();
    // With no run database in the file there is nothing to bind, but the signal below still goes
    // out.
    if (!names.empty()) {
        const QString first = QString::fromStdString(names.front());
        sheet_.guard([&] { sheet_.bindRunDatabase(first); });
    }
    emit sheet_.runDatabasesChanged();
    ui::showMessage(&sheet_, QStringLiteral("Files restored successfully"));
}

} // namespace sheet
