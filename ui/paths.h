// A file name the racer chose (a QString) as a path, and back, exactly: on Windows
// through UTF-16, elsewhere through the bytes Qt uses for the file system. The one
// place a QString becomes a path.
#pragma once

#include <filesystem>

#include <QString>

namespace ui {

std::filesystem::path toPath(const QString& file);
QString fromPath(const std::filesystem::path& path);

} // namespace ui
