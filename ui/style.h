// The program's one style sheet: the colours, the group boxes and the big name at the
// top of a window are written once here, and each window takes its sheet from here.
#pragma once

#include <QString>

namespace ui::style {

// The run sheet: its name, status, calculated values, run number, group boxes and
// predictions.
QString runSheet();
// Both tuner windows.
QString tunerWindow();
// The back-up window's folder list: every folder shown is open, so no branch arrows.
QString folderList();

} // namespace ui::style
