// The windows that draw charts linked into the program that shows them (the tests and
// the screenshot tools), in place of the module the program itself loads.
#include "chartwindows/source.h"
#include "chartwindows/views.h"

namespace chartwindows {

const Windows* windows(QWidget* /*parent*/) {
    return &linkedWindows();
}

} // namespace chartwindows
