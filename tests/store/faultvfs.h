// Disk faults on demand: a SQLite VFS over the system's own that makes writes or syncs
// of chosen files fail as a full disk or a failing disk would. While a DiskFault lives
// it is SQLite's default, so every connection opened then goes through it; the fault
// strikes only while armed, and only files whose path holds the given text.
#pragma once

#include <string>

namespace storetest {

class DiskFault {
public:
    enum class Kind {
        Full,       // every write fails: SQLITE_FULL
        WriteError, // every write fails: SQLITE_IOERR_WRITE
        SyncError,  // writes pass, every sync fails: SQLITE_IOERR_FSYNC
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
    void disarm();
    // How many operations were failed.
    int struck() const;
};

} // namespace storetest
