/*
 * Works out which folders to offer as drives, which of them a folder lies on and where the folder
 * list starts. Paths are brought to one form by clean before they are compared or remembered, so
 * separators and a trailing slash make no difference. The last folder lives in QSettings, under
 * one key shared by its readers and its writer.
 */
#include "sheet/backupdrives.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace sheet {

namespace {

const char* const kLastFolderKey = "Backup/folder";

QString clean(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool holds(const QString& drive, const QString& folder) {
    const QString d = clean(drive);
    const QString f = clean(folder);
    // QDir compares by the platform's rule for file names, so this tells whether case counts here.
    const Qt::CaseSensitivity cs = QDir(QStringLiteral("A")) == QDir(QStringLiteral("a"))
                                       ? Qt::CaseInsensitive
                                       : Qt::CaseSensitive;
    if (f.compare(d, cs) == 0)
        return true;
    // The slash keeps /mnt/usb from holding /mnt/usb2; a root such as / already ends in one.
    const QString prefix = d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
    return f.startsWith(prefix, cs);
}

} // namespace

QStringList backupDrives(const QStringList& roots, const QString& home,
                         const QStringList& mountParents) {
    QStringList out;
    auto add = [&out](const QString& path) {
        const QString p = clean(path);
        if (!p.isEmpty() && QFileInfo(p).isDir() && !out.contains(p))
            out.append(p);
    };
    for (const QString& r : roots)
        add(r);
    add(home);
    for (const QString& parent : mountParents)
        for (const QFileInfo& m : QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase))
            add(m.absoluteFilePath());
    return out;
}

QStringList removableMediaParents() {
    const QString user = QDir::home().dirName();
    QStringList out;
    for (const QString& p : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user,
                             QStringLiteral("/mnt"), QStringLiteral("/Volumes")})
        if (QFileInfo(p).isDir())
            out.append(p);
    return out;
}

QStringList backupDrives() {
    QStringList roots;
    for (const QFileInfo& d : QDir::drives())
        roots.append(d.absoluteFilePath());
    return backupDrives(roots, QDir::homePath(), removableMediaParents());
}

int driveHolding(const QStringList& drives, const QString& folder) {
    // Of / and /mnt/usb, both holding /mnt/usb/runs, the longer wins; at equal length the earlier
    // stays.
    int best = -1;
    for (int i = 0; i < drives.size(); ++i)
        if (holds(drives[i], folder) &&
            (best < 0 || clean(drives[i]).size() > clean(drives[best]).size()))
            best = i;
    return best;
}

QString backupStartFolder() {
    const QString last = QSettings().value(QLatin1String(kLastFolderKey)).toString();
    // A folder on a stick since pulled out gives way to home, but stays remembered for when it is
    // back.
    if (!last.isEmpty() && QFileInfo(last).isDir() && QFileInfo(last).isReadable())
        return clean(last);
    return clean(QDir::homePath());
}

QString lastBackupFolder() {
    return QSettings().value(QLatin1String(kLastFolderKey)).toString();
}

void rememberBackupFolder(const QString& folder) {
    QSettings().setValue(QLatin1String(kLastFolderKey), clean(folder));
}

} // namespace sheet
