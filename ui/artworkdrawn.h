// The drawn pictures as the program carries them: one block of pixels (each picture as
// ui::artwork::pixelsOf gives it, those shown together lying together) and an index of
// the pictures by name, written while building by the artwork tool into
// artworkdrawn.cpp.
#pragma once

#include <cstddef>

namespace ui::artwork::drawn {

struct File {
    const char* name; // iconFile, logoFile, stretchedLogoFile
    std::size_t offset;
    std::size_t size;
};

// Sorted by name (as strcmp orders them).
extern const File kFiles[];
extern const std::size_t kFileCount;
extern const unsigned char kPixels[];

} // namespace ui::artwork::drawn
