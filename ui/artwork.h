// The program's own pictures, drawn from SVG kept in the code: the maker's logo and
// the toolbar icons.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ui {

// The maker's logo at the given size.
QPixmap logo(const QSize& size);
// The logo as a window icon, drawn at the usual icon sizes.
QIcon logoIcon();

// Toolbar icon by key: view, edit, add, query, print, backup, create, delete, export;
// and for the help window back, forward, home, contents. An unknown key gives a
// null icon.
QIcon toolbarIcon(const QString& key);
// The keys toolbarIcon knows.
QStringList toolbarIconKeys();

} // namespace ui
