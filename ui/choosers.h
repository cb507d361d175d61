// File and folder choosers: Qt's own dialogs (never the desktop's native ones), so
// they look and behave the same on every desktop and headless. Tests set the next
// path instead of showing a dialog.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Each returns the chosen path, or an empty string when the racer cancelled.
// `helpTopic` is the manual page F1 opens while the dialog is shown.
QString chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder,
                     const QString& helpTopic = {});
QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& startFolder,
                       const QString& filter, const QString& helpTopic = {});
// `suggested` is the path offered (folder and default name).
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter, const QString& helpTopic = {});

// Test seam: the next chooser returns `path` (empty: cancelled) without showing a
// dialog; paths set are used in the order set. What each such chooser was asked is
// recorded, so a test can check the caption and the name offered.
void setNextPath(const QString& path);
struct ChooserRequest {
    QString caption;
    QString suggested; // start folder, or the path offered by a save chooser
};
QList<ChooserRequest> takeChooserRequests();

} // namespace ui
