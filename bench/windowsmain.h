// The main of the benchmarks that drive real windows: offscreen, with messages
// captured (one would otherwise wait for OK).
#pragma once

#include <functional>

namespace bench {

// Runs the benchmarks named on the command line; `prepare` (made before any timing)
// may be empty.
int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

} // namespace bench
