/*
 * Works out the folders for the database file and the manual from two facts: whether the build
 * marker lies beside the program, and whether that folder takes a new file. The functions with
 * parameters hold the rules; those without apply them to the running program. Nothing is cached,
 * so each call looks at the disk again.
 */
#include "app/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

namespace {

// The manual's place relative to the executable once installed; the build sets it
// from the install layout.
#ifndef DRAVLIN_INSTALLED_HELP
#define DRAVLIN_INSTALLED_HELP "../share/dravlin/help"
#endif

} // namespace

bool isWritableFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Permission bits do not tell the whole story (read-only mounts, ACLs), so try.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".dravlin-XXXXXX")));
    // The trial file is removed again when probe goes out of scope.
    return probe.open();
}

bool isBuildTree(const QString& programFolder) {
    // An empty name must be ruled out first, because QDir would take it as the current folder.
    return !programFolder.isEmpty() &&
           QFileInfo(QDir(programFolder).filePath(kBuildTreeMarker)).isFile();
}

QString dataFolder(const QString& programFolder, const QString& userDataFolder) {
    if (isBuildTree(programFolder) && isWritableFolder(programFolder))
        return QDir::cleanPath(programFolder);
    // mkpath also succeeds for a folder that already exists. Whether it can be written is not
    // tried here.
    if (userDataFolder.isEmpty() || !QDir().mkpath(userDataFolder))
        return {};
    return QDir::cleanPath(userDataFolder);
}

QString passedOverNote(const QString& programFolder, const QString& userDataFolder) {
    // With no other folder to use, no file was made elsewhere and there is nothing to explain.
    if (!isBuildTree(programFolder) || isWritableFolder(programFolder) ||
        dataFolder(programFolder, userDataFolder).isEmpty())
        return {};
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(programFolder));
    // A database file already lying there needs its own wording, since the racer may expect to see
    // its runs.
    if (QFileInfo(QDir(programFolder).filePath(kDatabaseFileName)).isFile())
        return QStringLiteral("The folder %1 cannot be written, so the database file %2 in it "
                              "was not used (the program could not save a run there). ")
            .arg(folder, kDatabaseFileName);
    return QStringLiteral("The folder %1 cannot be written, so the database file cannot be "
                          "kept beside the program. ")
        .arg(folder);
}

QString helpFolder(const QString& programFolder) {
    if (isBuildTree(programFolder))
        return QDir(programFolder).filePath(QStringLiteral("help"));
    // With the default path, a program in /usr/bin finds the manual in /usr/share/dravlin/help.
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(DRAVLIN_INSTALLED_HELP)));
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString userDataFolder() {
    // This path is built from the organization and application names, so both must be set before
    // the first call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString databaseFilePath() {
    const QString program = programFolder();
    const QString user = userDataFolder();
    QString folder = dataFolder(program, user);
    // Opening will then say what is wrong with it. An installation's folder is no
    // fallback: it must not be written to.
    if (folder.isEmpty())
        folder = isBuildTree(program) ? program : user;
    return QDir(folder).filePath(kDatabaseFileName);
}

QString helpFolder() {
    return helpFolder(programFolder());
}

QString passedOverNote() {
    return passedOverNote(programFolder(), userDataFolder());
}

} // namespace app
