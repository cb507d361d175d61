// The windows that draw charts linked into the program that shows them (the tests and
// the screenshot tools), in place of the module the program itself loads.
#include "app/chartsource.h"
#include "chartwindows/views.h"

namespace app {

const chartwindows::Windows* chartWindows(QWidget* /*parent*/) {
    return &chartwindows::linkedWindows();
}

} // namespace app
