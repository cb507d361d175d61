// Start-up and switching figures of the whole program, offscreen: the cold start to
// the run sheet shown (the splash's three seconds aside: open the database file,
// make the run sheet, load it, show it) and a switch between two run databases
// through the Database menu. Both run databases hold 32767 runs; the file is made
// once, before timing.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 32767;

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

void fill(store::Database& db, const std::string& table, double shift) {
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource(table);
    rs.reload();
    db.begin();
    for (int run = 2; run <= kRuns; ++run) {
        const double w = (run % 97) / 97.0;
        rs.addNew();
        rs.setValue("pressuremb", fixed(990 + 40 * w, 1));
        rs.setValue("pressurehg", fixed((990 + 40 * w) * 0.02953, 2));
        rs.setValue("tempc", fixed(10 + 20 * w, 1));
        rs.setValue("tempf", fixed(50 + 36 * w, 1));
        rs.setValue("humidity", fixed(30 + 60 * w, 0));
        rs.setValue("prevhcf", fixed(1.0 + 0.05 * w, 4));
        rs.setValue("prevet", fixed(10.4 + shift + 0.3 * w, 3));
        rs.setValue("prevts", fixed(1.0 + w, 2));
        rs.setValue("class", "10.90");
        rs.setValue("tsratio", "0.05");
        rs.setValue("relalt", fixed(-500 + 3000 * w, 0));
        rs.setValue("hcf", fixed(0.98 + 0.05 * w, 4));
        rs.setValue("predet", fixed(10.45 + shift + 0.2 * w, 4));
        rs.setValue("predts", fixed(1.1 + w, 4));
        rs.setValue("tsused", fixed(1.1 + w, 4));
        rs.setValue("run", std::to_string(run));
        char date[16];
        std::snprintf(date, sizeof date, "2025-06-%02d", 1 + run % 28);
        rs.setValue("racedate", date);
        rs.setValue("lane", run % 2 ? "L" : "R");
        rs.setValue("reaction", fixed(0.45 + 0.1 * w, 3));
        rs.setValue("sixty", fixed(1.38 + 0.05 * w, 3));
        rs.setValue("quarter", fixed(10.45 + shift + 0.3 * w, 3));
        rs.setValue("quartermph", fixed(129 + 4 * w, 2));
        rs.setValue("comments", "Track hot, slight headwind, pulled left at the 1/8.");
        rs.setValue("option1", "1");
        rs.setValue("option2", "0");
        rs.setValue("option3", "0");
        rs.update();
    }
    db.commit();
}

class Fixture {
public:
    static Fixture& get() {
        static Fixture f;
        return f;
    }
    const fs::path& file() const { return file_; }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        file_ = dir_ / "drvldbse.mdb";
        auto db = store::Database::create(file_);
        db->createRunDatabase("Bracket", 0.05f, 0.2f);
        fill(*db, "Runs", 0.0);
        fill(*db, "Bracket", 0.5);
    }

    fs::path dir_;
    fs::path file_;
};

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
    const fs::path file = Fixture::get().file();
    static std::optional<double> firstMs; // the very first start of this process
    for (auto _ : state) {
        Program p;
        QElapsedTimer t;
        t.start();
        const bool ok = p.start(file);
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
    if (!p.start(Fixture::get().file())) {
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::captureMessages(true); // a message would otherwise wait for OK
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture::get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
