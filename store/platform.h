// The few calls to the operating system the store needs beyond SQLite and the
// standard library (internal to the store).
#pragma once

#include <filesystem>

namespace store::platform {

// Flushes a file's contents to the disk; false when that failed.
bool syncFile(const std::filesystem::path& file);
// Flushes a folder's entries (a rename into it) to the disk; where the system has no
// such call, true.
bool syncFolder(const std::filesystem::path& folder);

} // namespace store::platform
