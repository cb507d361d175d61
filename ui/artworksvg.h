// The SVG text of the program's pictures (the maker's logo and the toolbar icons) and
// the pixel sizes they are drawn at. Drawn once, while building, by the artwork tool
// (tools/artwork) into files of ready pixels the program carries as resources; the
// program itself never reads SVG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <span>

namespace ui::artwork {

// The logo as a whole SVG document.
QByteArray logoSvg();
// A toolbar icon's SVG document by key, in its normal colours or in the disabled grey;
// empty for an unknown key.
QByteArray iconSvg(const QString& key, bool disabled);
// Every icon key, in the order the table holds them.
QStringList iconKeys();

// The pixel sizes drawn: every size the windows ask for (menus 16, the help window's
// toolbar 24, the run sheet's 28; window icons, the About and sheet logos 96 and the
// splash 512) at the desktop scales 100, 125, 150 and 200 %.
inline constexpr int kIconSizes[] = {16, 20, 24, 28, 30, 32, 35, 36, 42, 48, 56};
inline constexpr int kLogoSizes[] = {16, 20,  24,  32,  40,  48,  64, 80,
                                     96, 120, 128, 144, 192, 256, 512};

// The splash's picture: the largest logo stretched smoothly over the splash's box (168
// pixels a side) at each desktop scale, as a label stretching it would show it.
inline constexpr int kLargestLogo = 512;
inline constexpr int kStretchedLogoSizes[] = {168, 210, 252, 336};
// The stretch itself, on the largest logo as the program shows it: the same steps
// while building and, for a size not drawn, at run time, so both give the same pixels.
QImage stretchLogo(const QImage& largest, QSize size);

// The names of the drawn pictures: "<key>-<px>[-disabled]" and "logo-<px>".
QString iconFile(const QString& key, int px, bool disabled);
QString logoFile(int px);
// "logo-stretched-<px>".
QString stretchedLogoFile(int px);

// A drawn file's content: the picture's pixels as a pixmap holds them (32-bit
// premultiplied ARGB, in the byte order of the machine, which both the build machine
// and the program's have as little-endian), row after row, with nothing to decode.
QByteArray pixelsOf(const QImage& image);
// The picture of a drawn file's content, `px` pixels a side, over the bytes themselves
// (no copy: they must outlive it); null when they are not such a picture.
QImage pictureOver(const uchar* pixels, qsizetype size, int px);

} // namespace ui::artwork
