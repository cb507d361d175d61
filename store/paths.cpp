/*
 * Converts between filesystem paths and UTF-8 bytes by way of char8_t strings, which keeps the
 * narrow code page out of it.
 */
#include "store/paths.h"

namespace store {

std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

} // namespace store
