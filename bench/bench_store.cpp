// Record store figures on a full run database: 32767 runs with the texts a racer's
// evening leaves in them. The file is made once, in one transaction, before timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "store/catalogue.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/testaccess.h"

#include "fullrundb.h"

namespace {

// Binding as the run sheet does: constants from the first run, last run current.
void BM_Bind(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    for (auto _ : state) {
        const auto b = store::Catalogue::bind(rs, "Runs");
        benchmark::DoNotOptimize(b);
        if (b.recordCount != bench::runs() || !rs.hasCurrent())
            state.SkipWithError("bind did not reach the last run");
    }
}
BENCHMARK(BM_Bind)->Unit(benchmark::kMillisecond);

// Every record from the first to EOF, one field read at each.
void BM_MoveThroughAll(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.reload();
    std::int64_t records = 0;
    for (auto _ : state) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.value("quarter"));
            ++records;
        }
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_MoveThroughAll)->Unit(benchmark::kMillisecond);

// The same inside a transaction (as an import would run): the file is locked once,
// not once per record read.
void BM_MoveThroughAllInTransaction(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.reload();
    db.begin();
    std::int64_t records = 0;
    for (auto _ : state) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.value("quarter"));
            ++records;
        }
    }
    db.rollback();
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_MoveThroughAllInTransaction)->Unit(benchmark::kMillisecond);

void BM_FindFirstRunNearEnd(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.reload();
    for (auto _ : state) {
        rs.moveFirst();
        if (!rs.findFirstRun(bench::runs() - 10))
            state.SkipWithError("run not found");
        benchmark::DoNotOptimize(rs.value("quarter"));
    }
}
BENCHMARK(BM_FindFirstRunNearEnd)->Unit(benchmark::kMicrosecond);

// One saved change of one run: a committed, fully synced write.
void BM_UpdateOneRun(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource("Runs");
    rs.reload();
    rs.findFirstRun(bench::runs() / 2);
    int i = 0;
    for (auto _ : state) {
        rs.setValue("quarter", (++i % 2) ? "10.512" : "10.498");
        rs.update();
    }
}
BENCHMARK(BM_UpdateOneRun)->Unit(benchmark::kMicrosecond);

// One new run saved, as "Save" in ADD does (the set at the last run).
void BM_AddOneRun(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource("Runs");
    rs.reload();
    rs.moveLast();
    for (auto _ : state) {
        rs.addNew();
        rs.setValue("run", std::to_string(bench::runs()));
        rs.setValue("tsratio", "0.05");
        rs.setValue("racedate", "2024-06-01");
        rs.setValue("quarter", "10.501");
        rs.update();
    }
    // Leave the run database as the other benchmarks expect it (after the timed loop).
    rs.close();
    store::rawExec(db,
                   "DELETE FROM \"Runs\" WHERE rowid > (SELECT rowid FROM \"Runs\" WHERE run = " +
                       std::to_string(bench::runs()) + " ORDER BY rowid LIMIT 1)");
}
BENCHMARK(BM_AddOneRun)->Unit(benchmark::kMicrosecond);

// A back-up of the file holding the full run database, and restoring it again.
void BM_BackUp(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    const auto target = db.path().parent_path() / "copy.mdb";
    for (auto _ : state)
        db.backUpTo(target);
}
BENCHMARK(BM_BackUp)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    const auto target = db.path().parent_path() / "copy.mdb";
    db.backUpTo(target);
    for (auto _ : state)
        db.restoreFrom(target);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

} // namespace
