// Where the program keeps its files: the database file beside the executable, or,
// when that folder cannot be written (an installation for all users), in the
// racer's own application data folder. The help pages always lie beside the
// executable.
#pragma once

#include <QString>

namespace app {

inline const QString kDatabaseFileName = QStringLiteral("drvldbse.mdb");

// True when a file can be made in `folder` (tried, not guessed from permissions).
bool isWritableFolder(const QString& folder);

// The folder for the database file: `programFolder` when it can be written,
// otherwise `fallbackFolder`, which is created when missing. Empty when neither can
// be used.
QString dataFolder(const QString& programFolder, const QString& fallbackFolder);

// The folder of the executable.
QString programFolder();
// The full path of the database file for this program (see dataFolder).
QString databaseFilePath();
// The folder holding the HTML manual.
QString helpFolder();

} // namespace app
