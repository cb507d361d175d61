// The program's own pictures, drawn from SVG kept in the code: the maker's logo and
// the toolbar icons.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// The maker's logo at the given size.
QPixmap logo(const QSize& size);

// Toolbar icon by key: view, edit, add, query, print, backup, create, delete, export.
QIcon toolbarIcon(const QString& key);

} // namespace ui
