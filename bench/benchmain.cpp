// The main of the benchmarks without windows: the run count and file arguments
// (fullrundb.h) are taken first, the rest goes to Google Benchmark.
#include <benchmark/benchmark.h>

#include "fullrundb.h"

int main(int argc, char** argv) {
    bench::takeArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
