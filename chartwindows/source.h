// Where the windows that draw charts come from. The program loads them from its module
// (app/chartmodule.cpp); the tests and tools that link them in take them from there
// (chartwindows/linked.cpp). Whichever is linked in defines chartwindows::windows.
#pragma once

#include <functional>

class QWidget;

namespace chartwindows {

struct Windows;

// The windows, or none once the racer has been told (over `parent`) why they cannot be
// had: the window asked for does not open, and the run sheet goes on.
const Windows* windows(QWidget* parent);

// The same from elsewhere (a module in another place, in a test).
using Source = std::function<const Windows*(QWidget* parent)>;

} // namespace chartwindows
