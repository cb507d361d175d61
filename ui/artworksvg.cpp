#include "ui/artworksvg.h"

#include <cstring>

namespace ui::artwork {

namespace {

// The maker's logo: a "BR" monogram in italic strokes over a chequered band, with a
// start tree (three ambers and a green) on the right. Letters are drawn as paths so
// the logo looks the same whatever fonts the machine has.
const char kLogoSvg[] = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#24324a"/>
      <stop offset="1" stop-color="#0c1220"/>
    </linearGradient>
    <linearGradient id="tree" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#3a4456"/>
      <stop offset="1" stop-color="#1a2030"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="256" height="256" rx="44" fill="url(#bg)"/>
  <rect x="6" y="6" width="244" height="244" rx="39" fill="none" stroke="#3d4c68" stroke-width="3"/>
  <g transform="translate(0 184) skewX(-18)">
    <g fill="#f4f6fa">
      <rect x="58" y="0" width="22" height="22"/><rect x="102" y="0" width="22" height="22"/>
      <rect x="146" y="0" width="22" height="22"/><rect x="190" y="0" width="22" height="22"/>
      <rect x="80" y="22" width="22" height="22"/><rect x="124" y="22" width="22" height="22"/>
      <rect x="168" y="22" width="22" height="22"/><rect x="212" y="22" width="22" height="22"/>
    </g>
    <g fill="#0a0f1a">
      <rect x="80" y="0" width="22" height="22"/><rect x="124" y="0" width="22" height="22"/>
      <rect x="168" y="0" width="22" height="22"/><rect x="212" y="0" width="22" height="22"/>
      <rect x="58" y="22" width="22" height="22"/><rect x="102" y="22" width="22" height="22"/>
      <rect x="146" y="22" width="22" height="22"/><rect x="190" y="22" width="22" height="22"/>
    </g>
    <rect x="58" y="0" width="176" height="44" fill="none" stroke="#f4f6fa" stroke-width="3"/>
  </g>
  <g transform="translate(40 42) scale(0.94) skewX(-12)" fill="none" stroke-width="19"
     stroke-linejoin="round" stroke-linecap="butt">
    <g stroke="#f4f6fa">
      <path d="M10 131.5V0"/>
      <path d="M10 9.5H40A22 22 0 0 1 40 53.5H10M10 53.5H44A26 34.25 0 0 1 44 122H10"/>
    </g>
    <g stroke="#e8452c">
      <path d="M102 131.5V0"/>
      <path d="M102 9.5H124A22 22 0 0 1 124 53.5H102M118 53.5L147 131.5"/>
    </g>
  </g>
  <rect x="198" y="30" width="38" height="140" rx="12" fill="url(#tree)" stroke="#56617a" stroke-width="2"/>
  <circle cx="217" cy="54" r="11" fill="#ffb51f"/>
  <circle cx="217" cy="84" r="11" fill="#ffb51f"/>
  <circle cx="217" cy="114" r="11" fill="#ffb51f"/>
  <circle cx="217" cy="145" r="12" fill="#34d058"/>
  <circle cx="213" cy="50" r="3.5" fill="#fff3c4"/>
  <circle cx="213" cy="80" r="3.5" fill="#fff3c4"/>
  <circle cx="213" cy="110" r="3.5" fill="#fff3c4"/>
  <circle cx="213" cy="141" r="3.5" fill="#d8ffe0"/>
</svg>)SVG";

// Toolbar icons: 24x24 line drawings, 1.75 strokes, round ends. "INK" is the line
// colour and "ACCENT" the mark that tells the keys apart; both are swapped for
// real colours when drawn, so a disabled key is drawn in grey.
struct IconSvg {
    const char* key;
    const char* body;
};

const IconSvg kIcons[] = {
    // Eye: look at runs without changing them.
    {"view",
     R"(<path stroke="INK" d="M2.5 12C5 7.6 8.3 5.5 12 5.5S19 7.6 21.5 12C19 16.4 15.7 18.5 12 18.5S5 16.4 2.5 12Z"/>
<circle cx="12" cy="12" r="3.2" fill="ACCENT" stroke="ACCENT"/>)"},
    // Pencil over a line: change stored runs.
    {"edit", R"(<path stroke="INK" d="M5 19L5.7 15.4L15.6 5.5A2 2 0 0 1 18.5 8.4L8.6 18.3Z"/>
<path stroke="INK" d="M13.9 7.2L16.8 10.1"/>
<path stroke="ACCENT" d="M12.5 20.5H20.5"/>)"},
    // Sheet with a plus: a new run.
    {"add",
     R"(<path stroke="INK" d="M13.5 3.5H7A1.5 1.5 0 0 0 5.5 5V19A1.5 1.5 0 0 0 7 20.5H17A1.5 1.5 0 0 0 18.5 19V8.5Z"/>
<path stroke="INK" d="M13.5 3.5V8.5H18.5"/>
<path stroke="ACCENT" stroke-width="2" d="M12 11.5V17.5M9 14.5H15"/>)"},
    // Magnifier over a list: find runs by example.
    {"query", R"(<circle stroke="INK" cx="10.5" cy="10.5" r="6.5"/>
<path stroke="INK" stroke-width="2.25" d="M15.3 15.3L20.5 20.5"/>
<path stroke="ACCENT" d="M7.5 8.5H13.5M7.5 11H13.5M7.5 13.5H11"/>)"},
    // Printer with a sheet coming out.
    {"print", R"(<path stroke="INK" d="M7 8.5V3.5H17V8.5"/>
<path stroke="INK" d="M7 16.5H4.5A1 1 0 0 1 3.5 15.5V9.5A1 1 0 0 1 4.5 8.5H19.5A1 1 0 0 1 20.5 9.5V15.5A1 1 0 0 1 19.5 16.5H17"/>
<path stroke="INK" d="M7 13.5H17V20.5H7Z"/>
<circle cx="17.25" cy="11.25" r="1" fill="ACCENT" stroke="none"/>)"},
    // Archive box with an arrow going in: keep a safe copy.
    {"backup", R"(<path stroke="INK" d="M3.5 4H20.5V8H3.5Z"/>
<path stroke="INK" d="M5 8V19A1.5 1.5 0 0 0 6.5 20.5H17.5A1.5 1.5 0 0 0 19 19V8"/>
<path stroke="ACCENT" stroke-width="2" d="M12 10.5V17M9.25 14.25L12 17L14.75 14.25"/>)"},
    // Database drum with a plus: a new run database.
    {"create", R"(<ellipse stroke="INK" cx="9.5" cy="6" rx="6" ry="2.5"/>
<path stroke="INK" d="M3.5 6V18C3.5 19.4 6.2 20.5 9.5 20.5C10.6 20.5 11.6 20.4 12.5 20.2M15.5 6V11.5M3.5 12C3.5 13.4 6.2 14.5 9.5 14.5C11.2 14.5 12.8 14.2 13.9 13.7"/>
<path stroke="ACCENT" stroke-width="2" d="M18.5 14V21M15 17.5H22"/>)"},
    // Database drum with a cross: remove a run database.
    {"delete", R"(<ellipse stroke="INK" cx="9.5" cy="6" rx="6" ry="2.5"/>
<path stroke="INK" d="M3.5 6V18C3.5 19.4 6.2 20.5 9.5 20.5C10.6 20.5 11.6 20.4 12.5 20.2M15.5 6V11.5M3.5 12C3.5 13.4 6.2 14.5 9.5 14.5C11.2 14.5 12.8 14.2 13.9 13.7"/>
<path stroke="ACCENT" stroke-width="2" d="M16 15L21 20M21 15L16 20"/>)"},
    // Box with an arrow leaving it: send runs to a tuner.
    {"export",
     R"(<path stroke="INK" d="M11 4.5H6A1.5 1.5 0 0 0 4.5 6V18A1.5 1.5 0 0 0 6 19.5H18A1.5 1.5 0 0 0 19.5 18V13"/>
<path stroke="ACCENT" stroke-width="2" d="M14 4H20V10M20 4L11.5 12.5"/>)"},
    // The help window's keys.
    {"back", R"(<path stroke="INK" stroke-width="2" d="M19.5 12H5M11 5.5L4.5 12L11 18.5"/>)"},
    {"forward", R"(<path stroke="INK" stroke-width="2" d="M4.5 12H19M13 5.5L19.5 12L13 18.5"/>)"},
    {"home", R"(<path stroke="INK" d="M3.5 11.5L12 4L20.5 11.5"/>
<path stroke="INK" d="M6 9.5V20H18V9.5"/>
<path stroke="ACCENT" stroke-width="2" d="M10 20V14.5H14V20"/>)"},
    // A toolbar's button for the keys that do not fit: chevrons across and down.
    {"more", R"(<path stroke="INK" stroke-width="2" d="M6 7L11 12L6 17M13 7L18 12L13 17"/>)"},
    {"more-down", R"(<path stroke="INK" stroke-width="2" d="M7 6L12 11L17 6M7 13L12 18L17 13"/>)"},
    {"contents", R"(<path stroke="INK" d="M4 4.5H20V19.5H4Z"/>
<path stroke="INK" d="M9.5 4.5V19.5"/>
<path stroke="ACCENT" d="M12.5 8.5H17M12.5 12H17M12.5 15.5H15.5"/>)"},
};

const char kIconHead[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">)";

constexpr const char* kInk = "#2c3a4f";
constexpr const char* kAccent = "#d9412b";
constexpr const char* kDisabled = "#a3abb8";

} // namespace

QByteArray logoSvg() {
    return QByteArray(kLogoSvg);
}

QByteArray iconSvg(const QString& key, bool disabled) {
    for (const IconSvg& def : kIcons) {
        if (key != QLatin1String(def.key))
            continue;
        QByteArray svg(kIconHead);
        svg += def.body;
        svg += "</svg>";
        svg.replace("INK", disabled ? kDisabled : kInk);
        svg.replace("ACCENT", disabled ? kDisabled : kAccent);
        return svg;
    }
    return {};
}

QStringList iconKeys() {
    QStringList keys;
    for (const IconSvg& def : kIcons)
        keys << QLatin1String(def.key);
    return keys;
}

QString iconFile(const QString& key, int px, bool disabled) {
    return QStringLiteral("%1-%2%3").arg(key).arg(px).arg(disabled ? QStringLiteral("-disabled")
                                                                   : QString());
}

QString logoFile(int px) {
    return QStringLiteral("logo-%1").arg(px);
}

QString stretchedLogoFile(int px) {
    return QStringLiteral("logo-stretched-%1").arg(px);
}

QImage stretchLogo(const QImage& largest, QSize size) {
    // A pixmap holds the picture premultiplied, and a label stretches that.
    return largest.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray pixelsOf(const QImage& image) {
    const QImage p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    bytes.reserve(qsizetype(p.width()) * p.height() * 4);
    for (int y = 0; y < p.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(p.constScanLine(y)), qsizetype(p.width()) * 4);
    return bytes;
}

QImage pictureOver(const uchar* pixels, qsizetype size, int px) {
    if (!pixels || px <= 0 || size != qsizetype(px) * px * 4)
        return {};
    // A picture's rows start on a 32-bit boundary: bytes elsewhere are copied there.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0) {
        QImage copy(px, px, QImage::Format_ARGB32_Premultiplied);
        std::memcpy(copy.bits(), pixels, std::size_t(size));
        return copy;
    }
    return QImage(pixels, px, px, qsizetype(px) * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace ui::artwork
