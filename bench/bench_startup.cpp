// Start-up and switching figures of the whole program, offscreen: the cold start to
// the run sheet shown (the splash's three seconds aside: open the database file,
// make the run sheet, load it, show it) and a switch between two run databases
// through the Database menu. Both run databases hold 32767 runs; the file is made
// once, before timing.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

// Two full run databases, "Runs" and "Bracket".
const fs::path& file() {
    return bench::madeFile("bench-startup", [](store::Database& db) {
        db.createRunDatabase("Bracket", 0.05f, 0.2f);
        bench::fillRuns(db, "Runs", 0.0);
        bench::fillRuns(db, "Bracket", 0.5);
    });
}

// What the program does once the splash has gone.
struct Program {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;

    bool start(const fs::path& file) {
        bool created = false;
        db = store::Database::openOrCreate(file, created);
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            return false;
        sheet->show();
        QCoreApplication::processEvents(); // laid out and painted
        return true;
    }
    void stop() {
        sheet.reset();
        db.reset();
    }
};

void BM_StartToRunSheetShown(benchmark::State& state) {
    const fs::path& path = file();
    static std::optional<double> firstMs; // the very first start of this process
    for (auto _ : state) {
        Program p;
        QElapsedTimer t;
        t.start();
        const bool ok = p.start(path);
        if (!firstMs)
            firstMs = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (!ok || p.sheet->currentRunDatabase() != QStringLiteral("Runs"))
            state.SkipWithError("the run sheet did not load");
        p.stop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_start_ms"] = *firstMs;
}
BENCHMARK(BM_StartToRunSheetShown)->Unit(benchmark::kMillisecond);

// One switch to the other run database, as choosing its Database menu entry does.
void BM_SwitchRunDatabase(benchmark::State& state) {
    Program p;
    if (!p.start(file())) {
        state.SkipWithError("the run sheet did not load");
        return;
    }
    QAction* entries[2] = {p.sheet->findChild<QAction*>(QStringLiteral("mnudb(0)")),
                           p.sheet->findChild<QAction*>(QStringLiteral("mnudb(1)"))};
    if (!entries[0] || !entries[1]) {
        state.SkipWithError("no Database menu entries");
        return;
    }
    const QString names[2] = {QStringLiteral("Runs"), QStringLiteral("Bracket")};
    int next = 1;
    for (auto _ : state) {
        entries[next]->trigger();
        QCoreApplication::processEvents(); // repainted
        state.PauseTiming();
        if (p.sheet->currentRunDatabase() != names[next])
            state.SkipWithError("the switch did not bind the run database");
        next = 1 - next;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchRunDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
