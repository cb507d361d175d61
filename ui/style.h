// The program's style sheets: the colours, the group boxes and the big name at the top
// of a window are written once here, and each window takes its sheet from here. The run
// sheet itself shows the same look without one (ui/sheetstyle), for a quicker start.
#pragma once

#include <QColor>
#include <QString>

namespace ui::style {

// The colours of the look, for the style sheets here and the run sheet's own style.
namespace colour {
inline constexpr QRgb kInk = 0x12365c;         // names and titles
inline constexpr QRgb kRed = 0xb3261e;         // what the racer must see
inline constexpr QRgb kFrame = 0x9aa7b8;       // a group box's frame
inline constexpr QRgb kSmallInk = 0x555555;    // small print
inline constexpr QRgb kValueGround = 0xf4f7fb; // a calculated value
inline constexpr QRgb kBadGround = 0xfdecea;   // a number box holding no number
inline constexpr QRgb kNotStoredGround = 0xffe7a8;
inline constexpr QRgb kStaleInk = 0x7a7a7a; // results older than the readings
inline constexpr QRgb kStaleGround = 0xe2e2e2;
} // namespace colour

// The run sheet's rules: its name, status, calculated values, run number, group boxes
// and predictions. Windows opened over the sheet keep them (ui::dressRunSheet).
QString runSheet();
// Both tuner windows.
QString tunerWindow();
// The back-up window's folder list: every folder shown is open, so no branch arrows.
QString folderList();

} // namespace ui::style
