/*
 * Runs the registered benchmarks inside one QApplication, calling prepare once before them.
 */
#include "windowsmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/messages.h"

#include "fullrundb.h"

namespace bench {

int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    takeArguments(argc, argv);
    // Has to precede the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::captureMessages(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
