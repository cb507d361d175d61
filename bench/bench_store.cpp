// Record store figures on a full run database: 32767 runs with the texts a racer's
// evening leaves in them. The file is made once, in one transaction, before timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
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

// A navigator key right after binding (the start, a switch of run database): the run
// database is not listed, the key seeks its neighbour.
const store::Step kSteps[] = {store::Step::First, store::Step::Previous, store::Step::Next,
                              store::Step::Last};
const char* const kStepNames[] = {"First", "Previous", "Next", "Last"};
void BM_BindThenKey(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    const auto step = kSteps[state.range(0)];
    state.SetLabel(kStepNames[state.range(0)]);
    for (auto _ : state) {
        store::Catalogue::bind(rs, "Runs");
        rs.step(step);
        benchmark::DoNotOptimize(rs.value("quarter"));
        if (!rs.hasCurrent())
            state.SkipWithError("the key left the runs");
    }
}
BENCHMARK(BM_BindThenKey)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A run number looked up right after binding: the lookup reads the list of records.
void BM_BindThenFindRun(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    store::RecordSet rs(db);
    for (auto _ : state) {
        store::Catalogue::bind(rs, "Runs");
        if (!rs.findFirstRun(bench::runs() / 2))
            state.SkipWithError("run not found");
        benchmark::DoNotOptimize(rs.value("quarter"));
    }
}
BENCHMARK(BM_BindThenFindRun)->Unit(benchmark::kMillisecond);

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

// The durable commit against the alternatives, in the same run: each setting keeps a
// reported Save through a power cut except the first (the one used before, where the
// journal's deletion was not synced with its folder). The program runs the second.
struct Durability {
    const char* label;
    const char* pragmas;
};
const Durability kDurability[] = {
    {"delete+full (before, not durable)",
     "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL"},
    {"delete+extra (the program's)", "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA"},
    {"truncate+full (leaves a -journal file)",
     "PRAGMA journal_mode = TRUNCATE; PRAGMA synchronous = FULL"},
    {"wal+full (leaves -wal and -shm files)",
     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"},
};
constexpr const char* kProgramsDurability =
    "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA";

// One saved change of one run: a committed, fully synced write.
void BM_UpdateOneRun(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    const Durability& d = kDurability[state.range(0)];
    store::rawExec(db, d.pragmas);
    state.SetLabel(d.label);
    {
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
    store::rawExec(db, kProgramsDurability);
}
BENCHMARK(BM_UpdateOneRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One new run saved, as "Save" in ADD does (the set at the last run).
void BM_AddOneRun(benchmark::State& state) {
    auto& db = bench::fullRunDatabase("bench-store");
    const Durability& d = kDurability[state.range(0)];
    store::rawExec(db, d.pragmas);
    state.SetLabel(d.label);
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
    store::rawExec(db, kProgramsDurability);
}
BENCHMARK(BM_AddOneRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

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

// The largest file the program allows: 8 run databases of 32,767 runs, each run with a
// long comment, about 1.08 GB. Made once (from the full run database, by plain SQL).
store::Database& largestFile() {
    static bench::TempFolder folder("bench-store-largest");
    static std::unique_ptr<store::Database> db = [] {
        auto d = store::Database::create(folder.file("drvldbse.mdb"));
        bench::fillRuns(*d, "Runs", 0.0, bench::kRuns);
        d->begin();
        store::rawExec(*d, "UPDATE \"Runs\" SET comments = comments || printf('%.3400c', 'x')");
        for (int i = 2; i <= 8; ++i) {
            const std::string name = "Runs " + std::to_string(i);
            d->createRunDatabase(name, 0.05f, 0.25f);
            store::rawExec(*d,
                           "INSERT INTO \"" + name + "\" SELECT * FROM \"Runs\" WHERE rowid > 1");
        }
        d->commit();
        return d;
    }();
    return *db;
}

std::filesystem::path largestCopy() {
    return largestFile().path().parent_path() / "stick" / "drvldbse.mdb";
}

void BM_BackUpLargest(benchmark::State& state) {
    auto& db = largestFile();
    std::filesystem::create_directories(largestCopy().parent_path());
    for (auto _ : state)
        db.backUpTo(largestCopy());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(db.path())) / 1e6;
}
BENCHMARK(BM_BackUpLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreLargest(benchmark::State& state) {
    auto& db = largestFile();
    std::filesystem::create_directories(largestCopy().parent_path());
    db.backUpTo(largestCopy());
    for (auto _ : state)
        db.restoreFrom(largestCopy());
}
BENCHMARK(BM_RestoreLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of both: the file copied by the system's cp and synced to the disk.
void BM_CopyAndSyncFloor(benchmark::State& state) {
    auto& db = largestFile();
    const auto target = largestFile().path().parent_path() / "floor.mdb";
    const std::string command = "cp '" + db.path().string() + "' '" + target.string() +
                                "' && sync '" + target.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
}
BENCHMARK(BM_CopyAndSyncFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
