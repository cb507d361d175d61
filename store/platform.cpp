/*
 * Wraps the flushing and folder listing the store asks of the system, with one Windows and one
 * POSIX version of the same three functions. Failures come back as values, not as store errors:
 * false from a flush, an empty list from a listing. Both listings pass names through one shared
 * test, so a name is accepted by the same rule on either system. No state is kept between calls,
 * and each handle is closed before its function returns.
 */
#include "store/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <string>

namespace store::platform {

namespace {
// The length test keeps prefix and suffix from sharing characters: with "ab" and "bc", the name
// "abc" has 3 characters, fewer than 4, and is refused.
bool named(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}
} // namespace

#ifdef _WIN32
bool syncFile(const std::filesystem::path& file) {
    // FlushFileBuffers needs a handle opened for writing, though nothing is written here. The
    // share flags admit other handles that read or write the file.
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

std::vector<std::filesystem::path> filesNamed(const std::filesystem::path& folder,
                                              std::string_view prefix, std::string_view suffix) {
    std::vector<std::filesystem::path> found;
    // The system's own match first; the names are checked again, as a pattern's
    // extension also matches the short names the system keeps.
    const std::filesystem::path pattern =
        folder / std::filesystem::path(std::u8string(prefix.begin(), prefix.end()) + u8"*" +
                                       std::u8string(suffix.begin(), suffix.end()));
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW(pattern.c_str(), &entry);
    // Also the result when no name matches, so an empty folder and an unreadable one look alike to
    // the caller.
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::filesystem::path name(entry.cFileName);
        // Windows gives the name in UTF-16; it is compared as UTF-8 bytes, the form the prefix and
        // suffix have.
        const std::u8string utf8 = name.u8string();
        if (named(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()), prefix,
                  suffix))
            found.push_back(folder / name);
    } while (FindNextFileW(h, &entry));
    FindClose(h);
    return found;
}
#else
namespace {
bool syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool syncFile(const std::filesystem::path& file) {
    return syncPath(file, O_RDONLY);
}

bool syncFolder(const std::filesystem::path& folder) {
    // O_DIRECTORY makes the open fail, and so the result false, when the path is not a folder.
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

std::vector<std::filesystem::path> filesNamed(const std::filesystem::path& folder,
                                              std::string_view prefix, std::string_view suffix) {
    std::vector<std::filesystem::path> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        if (named(entry->d_name, prefix, suffix) && entry->d_type != DT_DIR)
            found.push_back(folder / entry->d_name);
    }
    ::closedir(dir);
    return found;
}
#endif

} // namespace store::platform
