// Tuner figures on a full run database (32767 runs): importing every run into each tuner
// through the export key's menu (one step, the window and its chart refreshed), and each
// fit over 32767 tuner records, as the pure function and as the window's Calculate
// (records read, results written, the window and chart refreshed).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tunercontroller.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "store/testaccess.h"
#include "tuners/fits.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"
#include "ui/messages.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

// A full run database whose ETs all differ, its first record a run too, so that
// both fits go through.
const fs::path& file() {
    return bench::madeFile(
        "bench-tuners", [](store::Database& db) { bench::fillRuns(db, "Runs", 0.0); },
        [](store::Database& db) {
            store::rawExec(
                db, "UPDATE Runs SET quarter = printf('%.5f', 10.3 + run * 0.00002), hcf = '1.0', "
                    "prevhcf = '1.02', tsused = printf('%.5f', 1.0 + run * 0.00001)");
            store::rawExec(
                db,
                "UPDATE Runs SET hcf = '1.0', tsused = '2.0', predet = '10.5', prevet = '10.4', "
                "prevhcf = '1.02', tsratio = '0.05', predts = '2.1', prevts = '2.0', class = "
                "'10.90' "
                "WHERE run = 1");
        });
}

// The program with a tuner open.
struct Program {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;
    app::TunerController* tuners = nullptr;

    QWidget* open(const char* entry) {
        bool created = false;
        db = store::Database::openOrCreate(file(), created);
        store::rawExec(*db, "DELETE FROM tstuner");
        store::rawExec(*db, "DELETE FROM predtuner");
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            return nullptr;
        tuners = new app::TunerController(*sheet, *db, sheet.get());
        sheet->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        QCoreApplication::processEvents();
        return std::string_view(entry) == "mnutstuner"
                   ? static_cast<QWidget*>(tuners->throttleStopTuner())
                   : static_cast<QWidget*>(tuners->predictionTuner());
    }
    void trigger(const char* name) {
        sheet->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    ~Program() {
        sheet.reset();
        db.reset();
    }
};

void importAll(benchmark::State& state, const char* entry, const char* clear) {
    Program p;
    QWidget* win = p.open(entry);
    if (!win) {
        state.SkipWithError("the tuner did not open");
        return;
    }
    auto* clearButton = win->findChild<QPushButton*>(QString::fromLatin1(clear));
    for (auto _ : state) {
        p.trigger("all");
        QCoreApplication::processEvents(); // repainted
        state.PauseTiming();
        const int n = static_cast<tuners::TunerWindow*>(win)->recordSet().recordCount();
        if (n != bench::runs())
            state.SkipWithError("not every run was imported");
        clearButton->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ImportAllIntoThrottleStopTuner(benchmark::State& state) {
    importAll(state, "mnutstuner", "tstunerclear");
}
BENCHMARK(BM_ImportAllIntoThrottleStopTuner)->Unit(benchmark::kMillisecond);

void BM_ImportAllIntoPredictionTuner(benchmark::State& state) {
    importAll(state, "mnupredtuner", "predtunerclear");
}
BENCHMARK(BM_ImportAllIntoPredictionTuner)->Unit(benchmark::kMillisecond);

// The floor of the imports: the same copy as one INSERT ... SELECT in plain SQL (every
// field the tuner takes, the run database's name), committed.
void plainInsertSelect(benchmark::State& state, const std::string& tuner,
                       const std::string& fields) {
    bool created = false;
    auto db = store::Database::openOrCreate(file(), created);
    for (auto _ : state) {
        store::rawExec(*db, "BEGIN; INSERT INTO " + tuner + " (" + fields + ", dbname) SELECT " +
                                fields + ", 'Runs' FROM Runs ORDER BY rowid; COMMIT");
        state.PauseTiming();
        store::rawExec(*db, "DELETE FROM " + tuner);
        state.ResumeTiming();
    }
}

void BM_PlainInsertSelectIntoThrottleStopTuner(benchmark::State& state) {
    plainInsertSelect(state, "tstuner",
                      "pressuremb, pressurehg, tempc, tempf, wetbulbc, wetbulbf, humidity, run, "
                      "racedate, hcf, quarter, tsused");
}
BENCHMARK(BM_PlainInsertSelectIntoThrottleStopTuner)->Unit(benchmark::kMillisecond);

void BM_PlainInsertSelectIntoPredictionTuner(benchmark::State& state) {
    plainInsertSelect(state, "predtuner",
                      "pressuremb, pressurehg, tempc, tempf, wetbulbc, wetbulbf, humidity, run, "
                      "racedate, hcf, quarter, predet, tsratio, predts, prevts, prevet, prevhcf, "
                      "class");
}
BENCHMARK(BM_PlainInsertSelectIntoPredictionTuner)->Unit(benchmark::kMillisecond);

// A full tuner's records: ETs, HCFs and TS settings spread so no two runs standardise
// alike (equal standardised ETs next to each other would stop the fit).
std::vector<tuners::TsRecord> tsRecords() {
    std::vector<tuners::TsRecord> out;
    for (int k = 0; k < bench::runs(); ++k) {
        const double w = static_cast<double>(k) / bench::runs();
        out.push_back({std::to_string(0.98 + 0.05 * ((k * 37) % 1000) / 1000.0),
                       std::to_string(10.2 + 0.8 * w), std::to_string(1.0 + 0.5 * w), k + 1});
    }
    return out;
}

void BM_ThrottleStopFit(benchmark::State& state) {
    static const auto records = tsRecords();
    const std::string counter = std::to_string(records.size());
    for (auto _ : state) {
        const auto fit = tuners::fitThrottleStopRatio("10.6", counter, records);
        if (fit.failure != tuners::FitFailure::None)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(fit.ratio);
    }
}
BENCHMARK(BM_ThrottleStopFit)->Unit(benchmark::kMillisecond);

void BM_PredictionFit(benchmark::State& state) {
    static const auto records = [] {
        Program p;
        auto* win = static_cast<tuners::TunerWindow*>(p.open("mnupredtuner"));
        p.trigger("all");
        std::vector<tuners::PredRecord> out;
        for (const auto& r : store::RecordRows(win->recordSet())
                                 .rows({"quarter", "class", "tsratio", "predts", "prevts", "prevet",
                                        "prevhcf", "hcf", "predet"})) {
            const auto& v = r.values;
            out.push_back({v[0].value_or(""), v[1].value_or(""), v[2].value_or(""),
                           v[3].value_or(""), v[4].value_or(""), v[5].value_or(""),
                           v[6].value_or(""), v[7].value_or(""), v[8].value_or("")});
        }
        return out;
    }();
    const std::string counter = std::to_string(records.size());
    for (auto _ : state) {
        const auto fit = tuners::fitPredictionExponent(counter, records);
        if (fit.failure != tuners::FitFailure::None)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(fit.exponent);
    }
}
BENCHMARK(BM_PredictionFit)->Unit(benchmark::kMillisecond);

// Calculate in the window: read, fit, write every record, refresh window and chart.
void calculateInWindow(benchmark::State& state, const char* entry, const char* button) {
    Program p;
    QWidget* win = p.open(entry);
    p.trigger("all");
    if (auto* index = win->findChild<QLineEdit*>(QStringLiteral("index")))
        index->setText(QStringLiteral("10.6"));
    auto* calc = win->findChild<QPushButton*>(QString::fromLatin1(button));
    for (auto _ : state) {
        calc->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const auto shown = ui::takeCapturedMessages();
        if (!shown.isEmpty()) {
            static std::string why;
            why = shown.front().text.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_ThrottleStopCalculateInWindow(benchmark::State& state) {
    calculateInWindow(state, "mnutstuner", "tscalc");
}
BENCHMARK(BM_ThrottleStopCalculateInWindow)->Unit(benchmark::kMillisecond);

void BM_PredictionCalculateInWindow(benchmark::State& state) {
    calculateInWindow(state, "mnupredtuner", "predcalc");
}
BENCHMARK(BM_PredictionCalculateInWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
