/*
 * Converts file names between QString and std::filesystem::path, using the platform's native path
 * type on each side.
 */
#include "ui/paths.h"

#include <QDir>
#include <QFile>

namespace ui {

std::filesystem::path toPath(const QString& file) {
#ifdef _WIN32
    return std::filesystem::path(QDir::toNativeSeparators(file).toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(file);
    // The length is passed along, so the string is built without looking for a terminating null.
    return std::filesystem::path(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    const auto& bytes = path.native();
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
#endif
}

} // namespace ui
