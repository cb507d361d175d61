// The About window (frmAbout): the program's name, version and maker, its licence,
// and the full path of the database file in use, so the racer can find the file to
// copy it. It is opened by the top-level menu-bar entry "&About" (mnuabout), which
// stands after the Help entry.
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QMainWindow;

namespace app {

// The program's version, as --version and the About window give it ("2.0").
QString versionText();
// The licence the program is given under, its full text.
QString licenceText();

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(const QString& databaseFile, QWidget* parent = nullptr);
};

// Adds the "&About" entry to the end of `window`'s menu bar. It opens an About
// window for `databaseFile` over `window`, one at a time.
QAction* addAboutEntry(QMainWindow& window, const QString& databaseFile);

} // namespace app
