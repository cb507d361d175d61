// The run sheet's commands on the whole file: the create, delete and back-up keys, the
// File menu's restore and CSV entries. The session does the work; this shows it.
#pragma once

#include <QObject>

#include "sheet/session.h"

namespace sheet {

class RunSheet;

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(RunSheet& sheet);

    // The File menu's CSV entries (where the File menu takes them).
    void addCsvEntries();
    // The create, delete and back-up keys and the restore entry.
    void installDatabaseCommands();
    // After a deletion or a restore: the Database menu read afresh from the file; the
    // current run database, its record, counter and constants stay.
    void rebuildDatabaseMenu();

private:
    void openCreateWindow();
    void openDeleteWindow();
    void openBackupWindow();
    void restoreFromBackup();
    // After a back-up: where the mode lets it, the record source is opened again and
    // its first record shown (counter, name and constants unchanged).
    void rebindAfterBackup();
    void exportRunsToCsv();
    void importRunsFromCsv();

    RunSheet& sheet_;
    Session& session_;
    // Form9's last choice: the next creation starts from it when Form9 is closed
    // without one; 0 and 0 until the first choice.
    SeedConstants seeds_;
};

} // namespace sheet
