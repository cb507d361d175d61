// The module the program loads the first time a window that draws charts opens: the
// tuner windows and the report card with everything they draw with.
#include <QtGlobal>

#include <cstring>

#include "chartwindows/views.h"

extern "C" Q_DECL_EXPORT const chartwindows::Windows* dravlin_chart_windows(const char* version,
                                                                            int interface) {
    if (!version || std::strcmp(version, DRAVLIN_VERSION) != 0 ||
        interface != chartwindows::kInterface)
        return nullptr;
    return &chartwindows::linkedWindows();
}
