/*
 * Makes one attempt at the lock in the constructor and sorts the outcome into three states; the
 * other methods serve a program that found the lock held.
 */
#include "app/filelock.h"

#include "ui/paths.h"

#include <filesystem>

namespace app {

QString DatabaseLock::lockPath(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".lock");
}

DatabaseLock::DatabaseLock(const QString& databaseFile)
    : path_(lockPath(databaseFile)), lock_(path_) {
    // Stale only when its process is gone, never by age.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0)) {
        state_ = State::Held;
        return;
    }
    // Other errors, such as a folder that refuses new files, leave state_ at NotTaken.
    if (lock_.error() == QLockFile::LockFailedError) {
        state_ = State::HeldByAnother;
        QString host;
        QString appName;
        if (!lock_.getLockInfo(&holder_, &host, &appName))
            holder_ = 0;
    }
}

bool DatabaseLock::askHolderToShow() const {
    std::error_code ec;
    // Only the file's time changes, so the holder's details inside it stay readable.
    std::filesystem::last_write_time(ui::toPath(path_),
                                     std::filesystem::file_time_type::clock::now(), ec);
    return !ec;
}

QString DatabaseLock::heldMessage() const {
    return QStringLiteral("Dravlin is already open on this database file (process %1).")
        .arg(holder_);
}

} // namespace app
