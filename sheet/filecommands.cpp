/*
 * Connects the create, delete and back-up actions and a restore entry in the File menu to this
 * object's handlers. The create and delete windows live on the stack and run modally, and their
 * signals refresh the Database menu as the change happens, not after the window closes. The object
 * is a child of the sheet it refers to, so the sheet owns it.
 */
#include "sheet/filecommands.h"

#include <QAction>

#include "sheet/backup.h"
#include "sheet/createdelete.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "ui/messages.h"

namespace sheet {

FileCommands::FileCommands(RunSheet& sheet)
    : QObject(&sheet), sheet_(sheet), session_(sheet.session()) {}

void FileCommands::installDatabaseCommands() {
    connect(sheet_.keys_[QStringLiteral("create")], &QAction::triggered, this,
            &FileCommands::openCreateWindow);
    connect(sheet_.keys_[QStringLiteral("delete")], &QAction::triggered, this,
            &FileCommands::openDeleteWindow);
    connect(sheet_.keys_[QStringLiteral("backup")], &QAction::triggered, this,
            &FileCommands::openBackupWindow);
    connect(sheet_.addFileEntry(QStringLiteral("&Restore from Back-Up..."),
                                QStringLiteral("mnurestore")),
            &QAction::triggered, this, &FileCommands::restoreFromBackup);
}

void FileCommands::openCreateWindow() {
    CreateDatabaseDialog form(session_, &sheet_, seeds_);
    // The new run database goes last in the Database menu (until the next start).
    connect(&form, &CreateDatabaseDialog::created, this, [this] { sheet_.fillDatabaseMenu(); });
    form.exec();
    // The result of exec() is not looked at: the seeds are read back however the window was
    // closed.
    seeds_ = form.seeds();
}

void FileCommands::openDeleteWindow() {
    DeleteDatabaseDialog form(session_, &sheet_);
    connect(&form, &DeleteDatabaseDialog::deleted, this, [this] {
        rebuildDatabaseMenu();
        emit sheet_.runDatabasesChanged();
    });
    form.exec();
}

void FileCommands::rebuildDatabaseMenu() {
    // A store error ends here as a warning, and the menu is still refilled afterwards from what
    // the session holds.
    try {
        session_.rebuildCatalogue();
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
    }
    sheet_.fillDatabaseMenu();
}

} // namespace sheet
