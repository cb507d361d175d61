// One program per database file: a lock file beside it, taken before the file is
// opened and held while the program runs. A lock left by a program that crashed or
// was killed is taken over (its process is gone); a running program's lock never
// grows stale, however long it runs.
#pragma once

#include <QLockFile>
#include <QString>

namespace app {

class DatabaseLock {
public:
    enum class State {
        Held,          // ours until this object goes
        HeldByAnother, // another program has the file open: leave it alone
        NotTaken,      // the folder takes no lock file (the open says what is wrong)
    };
    explicit DatabaseLock(const QString& databaseFile);
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    State state() const { return state_; }
    // The process holding the lock when another holds it (0 when it cannot be read).
    qint64 holder() const { return holder_; }
    // "Dravlin is already open on this database file (process N)."
    QString heldMessage() const;

    // A second start asks the program holding the lock to bring its window to the
    // front: it touches the lock file, which that program watches. False where the
    // system does not let it.
    bool askHolderToShow() const;

    static QString lockPath(const QString& databaseFile);

private:
    QString path_;
    QLockFile lock_;
    State state_ = State::NotTaken;
    qint64 holder_ = 0;
};

} // namespace app
