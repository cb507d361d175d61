// Start-up and switching figures of the whole program, offscreen: the cold start to
// the run sheet shown (the splash's three seconds aside: open the database file,
// make the run sheet with the report card's link and the tuners, load it, show it), a
// switch between two run databases through the Database menu, and the Throttle Stop
// Tuner opened from the File menu, its windows from the program's module as the program
// has them (the first opening loads the module). Both run databases hold
// --runs runs (32767 unless told), or --file gives the file; the file is made
// once, before timing.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/startup.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

// Two full run databases, "Runs" and "Bracket".
const fs::path& file() {
    return bench::madeFile(
        "bench-startup",
        [](store::Database& db) {
            db.createRunDatabase("Bracket", 0.05f, 0.2f);
            bench::fillRuns(db, "Runs", 0.0);
            bench::fillRuns(db, "Bracket", 0.5);
        },
        [](store::Database& db) {
            // A file given without a second run database to switch to gets one.
            if (!db.storedTableName("Bracket")) {
                db.createRunDatabase("Bracket", 0.05f, 0.2f);
                bench::fillRuns(db, "Bracket", 0.5);
            }
        });
}

// The program's own start once the splash has gone (app::Startup with no splash time):
// the database file opened, the run sheet made with its report card and tuners joined
// as the program joins them, loaded and shown.
struct Program {
    std::unique_ptr<app::Startup> startup;
    sheet::RunSheet* sheet = nullptr;

    bool start(const fs::path& file) {
        startup = std::make_unique<app::Startup>(
            [file] { return QString::fromStdString(file.string()); }, 0);
        bool shown = false, failed = false;
        QObject::connect(startup.get(), &app::Startup::sheetShown, [&] { shown = true; });
        QObject::connect(startup.get(), &app::Startup::finished, [&] { failed = true; });
        startup->start();
        while (!shown && !failed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(startup.get(), nullptr, nullptr, nullptr);
        sheet = startup->runSheet();
        QCoreApplication::processEvents(); // laid out and painted
        return shown && sheet;
    }
    void stop() {
        startup.reset();
        sheet = nullptr;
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

// The Throttle Stop Tuner opened over a started program and shown. The first opening of
// the process loads the module of chart windows (first_open_ms); the others only make
// the window.
void BM_OpenThrottleStopTuner(benchmark::State& state) {
    const fs::path& path = file();
    static std::optional<double> firstMs;
    for (auto _ : state) {
        state.PauseTiming();
        Program p;
        QAction* entry =
            p.start(path) ? p.sheet->findChild<QAction*>(QStringLiteral("mnutstuner")) : nullptr;
        if (!entry) {
            state.SkipWithError("no run sheet with a Throttle Stop Tuner entry");
            break;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        entry->trigger();
        QCoreApplication::processEvents(); // laid out and painted
        if (!firstMs)
            firstMs = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        auto* tuner = p.sheet->findChild<QWidget*>(QStringLiteral("Form7"));
        if (!tuner || !tuner->isVisible())
            state.SkipWithError("the Throttle Stop Tuner did not open");
        p.stop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (firstMs)
        state.counters["first_open_ms"] = *firstMs;
}
BENCHMARK(BM_OpenThrottleStopTuner)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
