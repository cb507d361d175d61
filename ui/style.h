// The program's style sheets: the colours, the group boxes and the big name at the top
// of a window are written once here, and each window takes its sheet from here. The run
// sheet itself shows the same look without one (ui/sheetstyle), for a quicker start.
#pragma once

#include <QString>

namespace ui::style {

// The run sheet's rules: its name, status, calculated values, run number, group boxes
// and predictions. Windows opened over the sheet keep them (ui::dressRunSheet).
QString runSheet();
// Both tuner windows.
QString tunerWindow();
// The back-up window's folder list: every folder shown is open, so no branch arrows.
QString folderList();

} // namespace ui::style
