// Disk faults on demand: a SQLite VFS over the system's own that makes writes or syncs
// of chosen files fail as a full disk or a failing disk would. While a DiskFault lives
// it is SQLite's default, so every connection opened then goes through it; the fault
// strikes only while armed, and only files whose path holds the given text.
// It can also play a power cut: it keeps what each chosen file held at its last sync
// (and whether its folder entry was synced), and puts exactly that back on demand.
#pragma once

#include <string>

namespace storetest {

class DiskFault {
public:
    enum class Kind {
        Full,       // every write fails: SQLITE_FULL
        WriteError, // every write fails: SQLITE_IOERR_WRITE
        SyncError,  // writes pass, every sync fails: SQLITE_IOERR_FSYNC
        Unreadable, // every write and every read fails: SQLITE_IOERR_WRITE, _READ
    };
    // Registers the VFS (unarmed). One at a time.
    explicit DiskFault(Kind kind);
    ~DiskFault();
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

    // The fault to strike from now on.
    void setKind(Kind kind);
    // Fails files whose path contains `pathPart` from now on.
    void arm(const std::string& pathPart);
    // The same, but only for the handles open now: a file opened afresh is read and
    // written as usual (a connection that broke on a file that is sound).
    void armOpenOnly(const std::string& pathPart);
    void disarm();
    // How many operations were failed.
    int struck() const;

    // From now on remembers, for files whose path contains `pathPart`, what the disk
    // holds for sure: the bytes of their last sync, and a file made or deleted only once
    // its folder was synced (SQLite's journals; the database file is taken as there).
    void keepSynced(const std::string& pathPart);
    // The power fails: every such file goes back to what the disk holds for sure, as
    // the next start finds it. Only with no connection open on them.
    void cutPower();
};

} // namespace storetest
