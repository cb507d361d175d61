// Where the file choosers start: the folder last used for that kind of file, else the
// racer's Documents folder where there is one, else the home folder; a name offered is
// always in a folder that is there.
#pragma once

#include <QString>

namespace ui {

enum class FileKind {
    Pdf,    // printed runs and report cards saved as PDF
    Csv,    // runs exported to or imported from CSV
    Backup, // back-ups to restore from
};

// The folder a chooser for `kind` starts in; it exists.
QString startFolder(FileKind kind);
// `fileName` in the start folder for `kind`.
QString proposedPath(FileKind kind, const QString& fileName);
// Keeps the folder of `chosenPath` (a file the racer chose) for the next chooser of
// `kind`; an empty path (cancelled) keeps what was kept.
void rememberFolder(FileKind kind, const QString& chosenPath);

} // namespace ui
