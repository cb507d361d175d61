// Paths crossing into SQLite and into messages. SQLite takes file names as UTF-8 on
// every system, and messages are UTF-8 texts; `path::string()` would be the ANSI code
// page on Windows (a folder with a non-ASCII name would not open, and the conversion
// can throw). These are the one place a path becomes text or text a path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace store {

// The path as UTF-8 text.
std::string utf8Path(const std::filesystem::path& path);
// A UTF-8 text (a name typed or stored) as a path.
std::filesystem::path pathFromUtf8(std::string_view text);

} // namespace store
