// Query by example on a full run database (32767 runs): three examples selected the
// way "Start Query" does, side by side with the same selection written directly
// against SQLite as GLOB and LIKE prefixes. The file is made once, before timing.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/recordset.h"
#include "store/testaccess.h"

#include "fullrundb.h"

namespace {

store::Database& database() {
    return bench::fullRunDatabase("bench-query");
}

// Pressure beginning "10", lane "L", quarter beginning "10.5": about a tenth of the runs.
const std::vector<store::PrefixCondition> kExamples = {
    {"pressuremb", "10", store::PrefixKind::Example},
    {"lane", "L", store::PrefixKind::Example},
    {"quarter", "10.5", store::PrefixKind::Example},
};

// The runs the direct SQL selects, as rowids in stored order.
std::vector<std::int64_t> direct(sqlite3* h, const char* op, const char* any) {
    const std::string sql = std::string("SELECT rowid FROM \"Runs\" WHERE pressuremb ") + op +
                            " ?1 AND lane " + op + " ?2 AND quarter " + op + " ?3 ORDER BY rowid";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
    const std::string p1 = std::string("10") + any, p2 = std::string("L") + any,
                      p3 = std::string("10.5") + any;
    sqlite3_bind_text(st, 1, p1.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, p2.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, p3.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
}

int expectedCount() {
    static const int n = static_cast<int>(direct(store::rawHandle(database()), "GLOB", "*").size());
    return n;
}

// "Start Query": the selection bound and reloaded, to the last record and back to the
// first, the first run's fields read.
void BM_QueryThreeExamples(benchmark::State& state) {
    auto& db = database();
    const int want = expectedCount();
    store::RecordSet rs(db);
    for (auto _ : state) {
        rs.setSelection("Runs", kExamples);
        rs.reload();
        rs.moveLast();
        rs.moveFirst();
        benchmark::DoNotOptimize(rs.value("quarter"));
        if (rs.recordCount() != want)
            state.SkipWithError("the query selected other runs than the direct SQL");
    }
    state.counters["runs"] = want;
}
BENCHMARK(BM_QueryThreeExamples)->Unit(benchmark::kMillisecond);

// The same selection as prefixes of SQLite's own GLOB (`any` "*") or LIKE ("%").
void BM_Direct(benchmark::State& state, const char* op, const char* any) {
    auto* h = store::rawHandle(database());
    const int want = expectedCount();
    for (auto _ : state) {
        const auto ids = direct(h, op, any);
        if (static_cast<int>(ids.size()) != want)
            state.SkipWithError("count differs");
    }
    state.counters["runs"] = want;
}
BENCHMARK_CAPTURE(BM_Direct, GlobPrefix, "GLOB", "*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Direct, LikePrefix, "LIKE", "%")->Unit(benchmark::kMillisecond);

} // namespace
