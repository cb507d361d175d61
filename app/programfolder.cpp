#include "app/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

bool isWritableFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Permission bits do not tell the whole story (read-only mounts, ACLs), so try.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".dravlin-XXXXXX")));
    return probe.open();
}

QString dataFolder(const QString& programFolder, const QString& fallbackFolder) {
    if (isWritableFolder(programFolder))
        return QDir::cleanPath(programFolder);
    if (fallbackFolder.isEmpty() || !QDir().mkpath(fallbackFolder))
        return {};
    return QDir::cleanPath(fallbackFolder);
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString databaseFilePath() {
    QString folder = dataFolder(programFolder(),
                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (folder.isEmpty())
        folder = programFolder(); // opening will then say what is wrong with it
    return QDir(folder).filePath(kDatabaseFileName);
}

QString helpFolder() {
    return QDir(programFolder()).filePath(QStringLiteral("help"));
}

} // namespace app
