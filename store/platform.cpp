/*
 * Asks the operating system to push a file's contents or a folder's entries to the disk, with one
 * version for Windows and one for POSIX systems.
 */
#include "store/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace store::platform {

#ifdef _WIN32
bool syncFile(const std::filesystem::path& file) {
    // FlushFileBuffers needs a handle with write access; the sharing flags admit other handles
    // that read or write the file.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return ok;
}

bool syncFolder(const std::filesystem::path&) {
    return true; // NTFS makes a rename durable by itself
}
#else
namespace {
bool syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    // The result is kept so that the descriptor is closed after a failure too.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool syncFile(const std::filesystem::path& file) {
    return syncPath(file, O_RDONLY);
}

bool syncFolder(const std::filesystem::path& folder) {
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}
#endif

} // namespace store::platform
