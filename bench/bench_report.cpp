// Report card figures on a full run database (32767 runs): reading the runs' texts and
// working out the figures, as every refresh of the report and every hint after
// Calculate does.
#include <benchmark/benchmark.h>

#include <memory>

#include "report/reportwindow.h"
#include "report/stats.h"
#include "store/database.h"

#include "fullrundb.h"

namespace {

store::Database& fullDb() {
    return bench::fullRunDatabase("bench-report");
}

void BM_ReadRuns(benchmark::State& state) {
    auto& db = fullDb();
    for (auto _ : state) {
        const auto runs = report::readRuns(db, {QStringLiteral("Runs"), {}});
        if (runs.size() != static_cast<std::size_t>(bench::runs()))
            state.SkipWithError("not every run was read");
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_ReadRuns)->Unit(benchmark::kMillisecond);

void BM_Figures(benchmark::State& state) {
    const auto runs = report::readRuns(fullDb(), {QStringLiteral("Runs"), {}});
    for (auto _ : state) {
        const auto e = report::evaluate(runs);
        const auto s = report::summarize(e.counted);
        const auto m = report::breakoutMargin(report::missesOf(e.counted), 10);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond);

} // namespace
