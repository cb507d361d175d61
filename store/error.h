#pragma once

#include <stdexcept>
#include <string>

namespace store {

// The disk's own fault under a failure, when SQLite or the system reported one.
enum class DiskFault {
    None,
    Full,  // no room left
    Failed // an I/O error: a write or a flush to the disk failed
};

// Every failure of the record store: the message says what went wrong in words a
// racer can act on; the window decides how to show it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what, DiskFault disk = DiskFault::None)
        : std::runtime_error(what), disk_(disk) {}
    DiskFault disk() const { return disk_; }

private:
    DiskFault disk_;
};

// The disk fault a SQLite result code stands for.
DiskFault diskFaultOf(int sqliteCode);

// A name the store does not take for a new run database (empty, reserved, or one
// that exists in any letter case).
class NameError : public Error {
public:
    using Error::Error;
};

// The file is busy: another program holds a lock on it. What was being done can be
// tried again; nothing was lost or undone.
class BusyError : public Error {
public:
    using Error::Error;
};

// A run database whose table lacks fields of the run layout: it cannot be shown or
// changed, the file's other run databases can.
class DamagedError : public Error {
public:
    using Error::Error;
};

} // namespace store
