// Where the windows that draw charts come from. The program loads them from its module
// (app/chartmodule.cpp); the tests and tools that link them in take them from there
// (chartwindows/linked.cpp). Whichever is linked in defines chartWindows.
#pragma once

#include <functional>

class QWidget;
namespace chartwindows {
struct Windows;
}

namespace app {

// The windows, or none once the racer has been told (over `parent`) why they cannot be
// had: the window asked for does not open, and the run sheet goes on.
const chartwindows::Windows* chartWindows(QWidget* parent);

// The same from elsewhere (a module in another place, in a test).
using ChartSource = std::function<const chartwindows::Windows*(QWidget* parent)>;

} // namespace app
