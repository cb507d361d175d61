// Record store figures on a full run database: 32767 runs with the texts a racer's
// evening leaves in them. The file is made once, in one transaction, before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "store/catalogue.h"
#include "store/database.h"
#include "store/recordset.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 32767;

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

class Fixture {
public:
    static Fixture& get() {
        static Fixture f;
        return f;
    }
    store::Database& db() { return *db_; }
    ~Fixture() {
        db_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        db_ = store::Database::create(dir_ / "drvldbse.mdb");
        store::RecordSet rs(*db_);
        rs.setReadOnly(false);
        rs.setSource("Runs");
        rs.reload();
        db_->begin();
        for (int run = 2; run <= kRuns; ++run) {
            const double w = (run % 97) / 97.0;
            rs.addNew();
            rs.setValue("pressuremb", fixed(990 + 40 * w, 1));
            rs.setValue("pressurehg", fixed((990 + 40 * w) * 0.02953, 2));
            rs.setValue("tempc", fixed(10 + 20 * w, 1));
            rs.setValue("tempf", fixed(50 + 36 * w, 1));
            rs.setValue("humidity", fixed(30 + 60 * w, 0));
            rs.setValue("wetbulbc", fixed(8 + 12 * w, 1));
            rs.setValue("prevhcf", fixed(1.0 + 0.05 * w, 4));
            rs.setValue("prevet", fixed(10.4 + 0.3 * w, 3));
            rs.setValue("prevts", fixed(2.0 + w, 2));
            rs.setValue("class", "10.90");
            rs.setValue("tsratio", "0.05");
            rs.setValue("relalt", fixed(-500 + 3000 * w, 0));
            rs.setValue("hcf", fixed(0.98 + 0.05 * w, 4));
            rs.setValue("predet", fixed(10.45 + 0.2 * w, 4));
            rs.setValue("predts", fixed(2.1 + w, 2));
            rs.setValue("tsused", fixed(2.1 + w, 2));
            rs.setValue("run", std::to_string(run));
            char date[16];
            std::snprintf(date, sizeof date, "2024-05-%02d", 1 + run % 28);
            rs.setValue("racedate", date);
            rs.setValue("lane", run % 2 ? "L" : "R");
            rs.setValue("reaction", fixed(0.45 + 0.1 * w, 3));
            rs.setValue("sixty", fixed(1.38 + 0.05 * w, 3));
            rs.setValue("threethirty", fixed(3.95 + 0.1 * w, 3));
            rs.setValue("sixsixty", fixed(6.25 + 0.1 * w, 3));
            rs.setValue("sixsixtymph", fixed(104 + 3 * w, 2));
            rs.setValue("thousand", fixed(8.55 + 0.1 * w, 3));
            rs.setValue("quarter", fixed(10.45 + 0.3 * w, 3));
            rs.setValue("quartermph", fixed(129 + 4 * w, 2));
            rs.setValue("comments", "Track hot, slight headwind, pulled left at the 1/8.");
            rs.setValue("option1", "1");
            rs.setValue("option2", "0");
            rs.setValue("option3", "0");
            rs.update();
        }
        db_->commit();
    }

    fs::path dir_;
    std::unique_ptr<store::Database> db_;
};

// Binding as the run sheet does: constants from the first run, last run current.
void BM_Bind(benchmark::State& state) {
    auto& db = Fixture::get().db();
    store::RecordSet rs(db);
    for (auto _ : state) {
        const auto b = store::Catalogue::bind(rs, "Runs");
        benchmark::DoNotOptimize(b);
        if (b.recordCount != kRuns || !rs.hasCurrent())
            state.SkipWithError("bind did not reach the last run");
    }
}
BENCHMARK(BM_Bind)->Unit(benchmark::kMillisecond);

// Every record from the first to EOF, one field read at each.
void BM_MoveThroughAll(benchmark::State& state) {
    auto& db = Fixture::get().db();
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
    auto& db = Fixture::get().db();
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
    auto& db = Fixture::get().db();
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.reload();
    for (auto _ : state) {
        rs.moveFirst();
        if (!rs.findFirstRun(kRuns - 10))
            state.SkipWithError("run not found");
        benchmark::DoNotOptimize(rs.value("quarter"));
    }
}
BENCHMARK(BM_FindFirstRunNearEnd)->Unit(benchmark::kMicrosecond);

// One saved change of one run: a committed, fully synced write.
void BM_UpdateOneRun(benchmark::State& state) {
    auto& db = Fixture::get().db();
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource("Runs");
    rs.reload();
    rs.findFirstRun(kRuns / 2);
    int i = 0;
    for (auto _ : state) {
        rs.setValue("quarter", (++i % 2) ? "10.512" : "10.498");
        rs.update();
    }
}
BENCHMARK(BM_UpdateOneRun)->Unit(benchmark::kMicrosecond);

// One new run saved, as "Save" in ADD does (the set at the last run).
void BM_AddOneRun(benchmark::State& state) {
    auto& db = Fixture::get().db();
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource("Runs");
    rs.reload();
    rs.moveLast();
    for (auto _ : state) {
        rs.addNew();
        rs.setValue("run", std::to_string(kRuns));
        rs.setValue("tsratio", "0.05");
        rs.setValue("racedate", "2024-06-01");
        rs.setValue("quarter", "10.501");
        rs.update();
    }
    // Leave the run database as the other benchmarks expect it (after the timed loop).
    rs.close();
    db.exec("DELETE FROM \"Runs\" WHERE rowid > (SELECT rowid FROM \"Runs\" WHERE run = " +
            std::to_string(kRuns) + " ORDER BY rowid LIMIT 1)");
}
BENCHMARK(BM_AddOneRun)->Unit(benchmark::kMicrosecond);

} // namespace
