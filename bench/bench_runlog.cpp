// The Run Log over a full run database (32,767 runs), offscreen: the window opened and
// shown with the rows in view, a sort by a column read afresh (the 1/4 ET, the miss,
// the run number), and a filter typed into a log just opened (its keys read afresh).
// Each should take well under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>

#include "sheet/runlogwindow.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

store::RecordSet& fullSet() {
    static std::unique_ptr<store::RecordSet> set = [] {
        auto rs =
            std::make_unique<store::RecordSet>(bench::FullRunDatabase::get("bench-runlog").db());
        rs->setSource("Runs");
        rs->reload();
        rs->moveLast();
        return rs;
    }();
    return *set;
}

std::unique_ptr<sheet::RunLogWindow> openLog() {
    auto w =
        std::make_unique<sheet::RunLogWindow>(fullSet(), [] { return QStringLiteral("Runs"); });
    w->show();
    QApplication::processEvents();
    return w;
}

void BM_RunLogOpens(benchmark::State& state) {
    for (auto _ : state) {
        auto w = openLog();
        benchmark::DoNotOptimize(w->model().rowCount());
    }
    state.counters["runs"] = double(fullSet().recordCount());
}
BENCHMARK(BM_RunLogOpens)->Unit(benchmark::kMillisecond);

void BM_RunLogSorts(benchmark::State& state) {
    auto w = openLog();
    // Two columns in turn, so every sort reads its column's texts again.
    const int columns[] = {static_cast<int>(state.range(0)), 0};
    int i = 0;
    for (auto _ : state) {
        w->model().sort(columns[i++ % 2], Qt::DescendingOrder);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RunLogSorts)
    ->Arg(12)                 // 1/4 ET
    ->Arg(sheet::kMissColumn) // two fields and a subtraction a run
    ->Unit(benchmark::kMillisecond);

void BM_RunLogFilters(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = openLog();
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("runlogfilter"));
        state.ResumeTiming();
        box->setText(QStringLiteral("headWIND"));
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->model().rowCount());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunLogFilters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { fullSet(); });
}
