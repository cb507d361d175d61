// The few calls to the operating system the store needs beyond SQLite and the
// standard library (internal to the store).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace store::platform {

// Flushes a file's contents to the disk; false when that failed.
bool syncFile(const std::filesystem::path& file);
// Flushes a folder's entries (a rename into it) to the disk; where the system has no
// such call, true.
bool syncFolder(const std::filesystem::path& folder);

// The files in `folder` whose names begin with `prefix` and end with `suffix`; none
// when it cannot be read. Asks the system for the names alone: a shared folder may
// hold thousands of others, and making a path of each costs more than the look.
std::vector<std::filesystem::path> filesNamed(const std::filesystem::path& folder,
                                              std::string_view prefix, std::string_view suffix);

} // namespace store::platform
