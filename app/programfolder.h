// Where the program keeps its files. Run from its build tree (the build leaves a
// marker file beside the executables) it keeps the database file beside the
// executable when that folder can be written, and in the racer's own application
// data folder otherwise. Installed, it always keeps the file in the racer's own
// data folder, even when run by an administrator who could write into the
// program's folder: an installation is shared and is never written to.
// The manual lies beside the executable in a build tree and in the installation's
// data folder once installed.
#pragma once

#include <QString>

namespace app {

inline const QString kDatabaseFileName = QStringLiteral("drvldbse.mdb");
// The build puts this file beside the executables; an installation never has it.
inline const QString kBuildTreeMarker = QStringLiteral("dravlin-build-tree");

// True when a file can be made in `folder` (tried, not guessed from permissions).
bool isWritableFolder(const QString& folder);

// True when `programFolder` is a build tree's program folder (it holds the marker).
bool isBuildTree(const QString& programFolder);

// The folder for the database file of a program in `programFolder`: that folder
// when it is a build tree's and can be written, otherwise `userDataFolder`, which
// is created when missing. Empty when the folder to use cannot be used.
QString dataFolder(const QString& programFolder, const QString& userDataFolder);

// Why the database file is not in `programFolder` when that is a build tree's folder
// that cannot be written ("The folder ... cannot be written, so ..."), to go before
// the message that a new file was made elsewhere; empty otherwise.
QString passedOverNote(const QString& programFolder, const QString& userDataFolder);

// The folder holding the HTML manual for a program in `programFolder`.
QString helpFolder(const QString& programFolder);

// The folder of the executable.
QString programFolder();
// The racer's own application data folder (for example
// ~/.local/share/Brenholm Racing/Dravlin).
QString userDataFolder();
// The full path of the database file for this program (see dataFolder).
QString databaseFilePath();
// The folder holding the HTML manual for this program.
QString helpFolder();
// passedOverNote for this program.
QString passedOverNote();

} // namespace app
