// The program's style sheets: the colours, the group boxes and the big name at the top
// of a window are written once here, and each window takes its sheet from here. The run
// sheet itself shows the same look without one (ui/sheetstyle), for a quicker start.
#pragma once

#include <QString>

namespace ui::style {

// The colours of the look, for the style sheets here and the run sheet's own style.
namespace colour {
inline constexpr const char* kInk = "#12365c";         // names and titles
inline constexpr const char* kRed = "#b3261e";         // what the racer must see
inline constexpr const char* kFrame = "#9aa7b8";       // a group box's frame
inline constexpr const char* kSmallInk = "#555555";    // small print
inline constexpr const char* kValueGround = "#f4f7fb"; // a calculated value
inline constexpr const char* kBadGround = "#fdecea";   // a number box holding no number
inline constexpr const char* kNotStoredGround = "#ffe7a8";
inline constexpr const char* kStaleInk = "#7a7a7a"; // results older than the readings
inline constexpr const char* kStaleGround = "#e2e2e2";
} // namespace colour

// The run sheet's rules: its name, status, calculated values, run number, group boxes
// and predictions. Windows opened over the sheet keep them (ui::dressRunSheet).
QString runSheet();
// Both tuner windows.
QString tunerWindow();
// The back-up window's folder list: every folder shown is open, so no branch arrows.
QString folderList();

} // namespace ui::style
