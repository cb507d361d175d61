// CSV figures on a full run database (32767 runs): export to a file, and import of
// that file into an empty run database as one transaction.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "store/csv.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"

namespace {

struct Fixture {
    static bench::FullRunDatabase& get() { return bench::FullRunDatabase::get("bench-csv"); }
};

void BM_ExportAllRuns(benchmark::State& state) {
    auto& f = Fixture::get();
    store::RecordSet rs(f.db());
    rs.setSource("Runs");
    rs.reload();
    for (auto _ : state) {
        if (store::exportRunsCsv(rs, f.file("runs.csv")) != bench::runs())
            state.SkipWithError("not every run written");
    }
    state.SetItemsProcessed(state.iterations() * bench::runs());
}
BENCHMARK(BM_ExportAllRuns)->Unit(benchmark::kMillisecond);

// Each round imports into a run database of its own, made empty before timing.
void BM_ImportAllRuns(benchmark::State& state) {
    auto& f = Fixture::get();
    {
        store::RecordSet rs(f.db());
        rs.setSource("Runs");
        rs.reload();
        store::exportRunsCsv(rs, f.file("in.csv"));
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string table = "Copy" + std::to_string(round++);
        f.db().createRunTable(table);
        state.ResumeTiming();
        const auto r = store::importRunsCsv(f.db(), table, f.file("in.csv"));
        if (r.runs != bench::runs())
            state.SkipWithError("not every run stored");
        state.PauseTiming();
        f.db().dropTable(table);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::runs());
}
BENCHMARK(BM_ImportAllRuns)->Unit(benchmark::kMillisecond);

} // namespace
