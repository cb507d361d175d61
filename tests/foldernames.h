// Folder names a racer's own folders can carry, as UTF-8: every place a path crosses
// into SQLite, a message or a file stream is run in each of them.
#pragma once

#include <array>
#include <string_view>

namespace testfolders {

inline constexpr std::array<std::string_view, 6> kFolderNames = {
    "with spaces",      "accents éèüñ Ørsted", "Кириллица",
    "日本語のフォルダ", "emoji 🏁🏎",      "all of them: Café Київ 東京 🏁",
};

} // namespace testfolders
