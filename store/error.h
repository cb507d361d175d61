#pragma once

#include <stdexcept>
#include <string>

namespace store {

// Every failure of the record store: the message says what went wrong in words a
// racer can act on; the window decides how to show it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
