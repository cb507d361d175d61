/*
 * Keeps one folder for each kind of file in the application's settings and reads it back when the
 * next chooser opens. rememberFolder writes under the key that startFolder reads, and both test
 * the folder on disk, so one removed since it was stored is passed over and the next choice tried.
 */
#include "ui/startfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace ui {

namespace {

QString settingsKey(FileKind kind) {
    switch (kind) {
    case FileKind::Pdf:
        return QStringLiteral("Folders/pdf");
    case FileKind::Csv:
        return QStringLiteral("Folders/csv");
    case FileKind::Backup:
        return QStringLiteral("Folders/backup");
    }
    return QStringLiteral("Folders/other");
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString startFolder(FileKind kind) {
    QString last = QSettings().value(settingsKey(kind)).toString();
    if (isFolder(last))
        return last;
    // Qt names the Documents folder whether or not it is there: a fresh home may have
    // none.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    return QDir::homePath();
}

QString proposedPath(FileKind kind, const QString& fileName) {
    return QDir(startFolder(kind)).filePath(fileName);
}

void rememberFolder(FileKind kind, const QString& chosenPath) {
    if (chosenPath.isEmpty())
        return;
    // Only the folder part is kept: runs/may/a.csv keeps the absolute path of runs/may, whether or
    // not a.csv exists yet.
    const QString folder = QFileInfo(chosenPath).absolutePath();
    if (isFolder(folder))
        QSettings().setValue(settingsKey(kind), folder);
}

} // namespace ui
