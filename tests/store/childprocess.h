// A second program on the same file, cut off as a crash or a power cut would cut it:
// the store's tests start store_test_child (tests/store/child.cpp) in a role and kill
// it, or let it kill itself, mid-work. The same on Linux and Windows: a process of its
// own, started, killed by the system, waited for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace storetest {

class ChildProcess {
public:
    // Starts store_test_child with these arguments; fails the test when it cannot.
    explicit ChildProcess(const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Ends it at once, as the system ends a program that is killed.
    void kill();
    // Waits for its end; true when it was killed (by kill() or by itself) rather than
    // ending on its own.
    bool waitKilled();

private:
    struct Handle;
    Handle* handle_;
};

// What the child does, for its main and for the tests naming its roles.
inline constexpr const char* kMakeFirstFile = "make-first-file";  // FILE READY-MARKER
inline constexpr const char* kCutJournal = "cut-journal";         // FILE
inline constexpr const char* kCutTransaction = "cut-transaction"; // FILE

// The status a killed child ends with on Windows (a signal on Linux).
inline constexpr unsigned kKilledStatus = 137;

} // namespace storetest
