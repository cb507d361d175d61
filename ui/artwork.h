// The program's own pictures: the maker's logo and the toolbar icons, drawn while
// building from their SVG text (ui/artworksvg.*) into resources of ready pixels at every
// size and desktop scale the windows use, so starting the program renders no SVG and
// decodes no image file.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ui {

// The maker's logo at the given size.
QPixmap logo(const QSize& size);
// The logo as a label stretching the largest drawing over `size` pixels shows it (the
// splash's picture): read ready-stretched where the build drew that size.
QPixmap stretchedLogo(const QSize& size);
// The logo as a window icon, at every size drawn.
QIcon logoIcon();

// Toolbar icon by key: view, edit, add, query, print, backup, create, delete, export;
// for the help window back, forward, home, contents; more and more-down for a toolbar's
// button of the keys that do not fit. An unknown key gives a
// null icon. A picture is read the first time a size of it is shown.
QIcon toolbarIcon(const QString& key);
// The keys toolbarIcon knows.
QStringList toolbarIconKeys();
// Whether the build drew a picture of that name (ui::artwork::iconFile, logoFile).
bool hasDrawnFile(const QString& name);

// Puts the application's style behind one that draws a toolbar's overflow button from
// these pictures. The style's own picture for it is a file that makes Qt load every
// image plugin to find out how to read it; the program reads no image file.
void useArtworkStyle();

} // namespace ui
