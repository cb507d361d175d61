// What Drive1 lists as drives where a racer keeps a back-up: the file system's roots,
// the home folder and the removable media mounted now; and where Dir1 starts.
#pragma once

#include <QString>
#include <QStringList>

namespace sheet {

// `roots` (QDir::drives()), then `home`, then each folder inside `mountParents` (the
// places the desktop mounts USB sticks and cards in), those that exist; no duplicates.
QStringList backupDrives(const QStringList& roots, const QString& home,
                         const QStringList& mountParents);
// The places desktops mount removable media in for this user: /media/USER,
// /run/media/USER and /mnt on Linux, /Volumes on macOS (none that do not exist).
QStringList removableMediaParents();
// The drives of this computer as above.
QStringList backupDrives();

// The entry of `drives` that `folder` lies on: the longest that holds it; -1 for none.
int driveHolding(const QStringList& drives, const QString& folder);

// Where Dir1 starts: the folder last backed up to while it is still there, else home.
QString backupStartFolder();
void rememberBackupFolder(const QString& folder);
// The folder last backed up to, as remembered (empty when none is).
QString lastBackupFolder();

} // namespace sheet
