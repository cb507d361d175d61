/*
 * Starts the store_test_child program and ends it by force, through Win32 process calls on Windows
 * and posix_spawn with signals elsewhere. The constructor launches the child, kill requests its
 * end without waiting, and waitKilled blocks until it is gone and tells whether it was killed. The
 * destructor kills and waits for a child that nobody has waited for. Both versions keep in Handle
 * whether a child is still to be waited for.
 */
#include "childprocess.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace storetest {

#ifdef _WIN32

struct ChildProcess::Handle {
    PROCESS_INFORMATION info{};
    bool running = false;
};

ChildProcess::ChildProcess(const std::vector<std::string>& args) : handle_(new Handle) {
    // Every argument in quotes; none holds one. UTF-8 to UTF-16 through filesystem::path.
    std::wstring line = L"\"" + std::filesystem::path(DRAVLIN_STORE_CHILD_EXE).wstring() + L"\"";
    for (const std::string& a : args)
        line += L" \"" + std::filesystem::path(std::u8string(a.begin(), a.end())).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into its command line, so it gets the string's own buffer.
    handle_->running = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &handle_->info) != 0;
    EXPECT_TRUE(handle_->running) << "store_test_child did not start: " << GetLastError();
}

ChildProcess::~ChildProcess() {
    if (handle_->running) {
        TerminateProcess(handle_->info.hProcess, kKilledStatus);
        WaitForSingleObject(handle_->info.hProcess, INFINITE);
    }
    // waitKilled clears running but leaves both handles open, so they are closed here in either
    // case.
    if (handle_->info.hProcess) {
        CloseHandle(handle_->info.hProcess);
        CloseHandle(handle_->info.hThread);
    }
    delete handle_;
}

void ChildProcess::kill() {
    if (handle_->running)
        TerminateProcess(handle_->info.hProcess, kKilledStatus);
}

bool ChildProcess::waitKilled() {
    if (!handle_->running)
        return false;
    WaitForSingleObject(handle_->info.hProcess, INFINITE);
    handle_->running = false;
    DWORD status = 0;
    GetExitCodeProcess(handle_->info.hProcess, &status);
    return status == kKilledStatus;
}

#else

struct ChildProcess::Handle {
    pid_t pid = -1;
};

ChildProcess::ChildProcess(const std::vector<std::string>& args) : handle_(new Handle) {
    std::vector<std::string> all{DRAVLIN_STORE_CHILD_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which must not change until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&handle_->pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        handle_->pid = -1;
    EXPECT_EQ(rc, 0) << "store_test_child did not start";
}

ChildProcess::~ChildProcess() {
    if (handle_->pid > 0) {
        ::kill(handle_->pid, SIGKILL);
        int status = 0;
        ::waitpid(handle_->pid, &status, 0);
    }
    delete handle_;
}

void ChildProcess::kill() {
    if (handle_->pid > 0)
        ::kill(handle_->pid, SIGKILL);
}

bool ChildProcess::waitKilled() {
    if (handle_->pid <= 0)
        return false;
    int status = 0;
    const pid_t got = ::waitpid(handle_->pid, &status, 0);
    // Once reaped, the pid may be reused; -1 keeps kill and the destructor from signalling another
    // process.
    handle_->pid = -1;
    // Any fatal signal counts, not only SIGKILL; a normal exit, say with status 2, gives false.
    return got > 0 && WIFSIGNALED(status);
}

#endif

} // namespace storetest
