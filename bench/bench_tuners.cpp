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
#include <sqlite3.h>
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
            // Gives each run number its own ET and TS setting: run 1 gets 10.30002 and 1.00001,
            // run 32767 gets 10.95534 and 1.32767. Five decimals are needed, as the ET grows by
            // only 0.00002 a run and fewer would print neighbours alike.
            store::rawExec(
                db, "UPDATE Runs SET quarter = printf('%.5f', 10.3 + run * 0.00002), hcf = '1.0', "
                    "prevhcf = '1.02', tsused = printf('%.5f', 1.0 + run * 0.00001)");
            // Has to come after the statement above, which would otherwise put run 1's tsused back
            // to 1.00001 and its prevhcf and hcf to the common values. Run 1's quarter is left at
            // 10.30002.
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
    // The sheet and the tuner controller work on this database by reference, so it has to outlive
    // both.
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;
    // Set by open() and not deleted in this struct; open() hands the sheet to its constructor as
    // the last argument. Null until the sheet has loaded.
    app::TunerController* tuners = nullptr;

    // Starts the program on the shared file with both tuners empty, triggers the menu entry named
    // and returns the window it opened. Returns null when the sheet does not load, and then tuners
    // stays null too.
    QWidget* open(const char* entry) {
        bool created = false;
        db = store::Database::openOrCreate(file(), created);
        // The benchmarks share one file, so records left by an earlier one are removed before the
        // sheet is made. With 32767 left over, an import would end at 65534 and fail the count in
        // importAll.
        store::rawExec(*db, "DELETE FROM tstuner");
        store::rawExec(*db, "DELETE FROM predtuner");
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            return nullptr;
        tuners = new app::TunerController(*sheet, *db, sheet.get());
        sheet->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        QCoreApplication::processEvents();
        // Compared as a string_view because == on two const char* would compare addresses, not
        // text. Any entry other than "mnutstuner" is taken for the prediction tuner. The casts
        // give both branches the one type that ?: needs.
        return std::string_view(entry) == "mnutstuner"
                   ? static_cast<QWidget*>(tuners->throttleStopTuner())
                   : static_cast<QWidget*>(tuners->predictionTuner());
    }
    // The action must exist on the sheet, as the result of findChild is used unchecked; call it
    // only after open() has succeeded.
    void trigger(const char* name) {
        sheet->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // The sheet goes first because it was built on *db; closing the database before it would leave
    // it with a dangling reference. Keep this order if members are added or moved.
    ~Program() {
        sheet.reset();
        db.reset();
    }
};

// Times the "all" export and the repaint it causes. Counting the records and emptying the tuner
// again happen with the clock paused, so each pass starts from an empty tuner.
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
        // The cast is unchecked and holds because open() returns one of the two tuner windows. The
        // count is taken before the clear below, which would bring it down to nothing.
        const int n = static_cast<tuners::TunerWindow*>(win)->recordSet().recordCount();
        if (n != bench::runs())
            state.SkipWithError("not every run was imported");
        // Without this the second pass would add to the first and count 65534 records instead of
        // 32767. Its events are processed while still paused, so the clear's repaint does not fall
        // into the next timed import.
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
void plainInsertSelect(benchmark::State& state, const std::string& tuner, const std::string& into,
                       const std::string& from) {
    // into and from are column lists that must match in number and order, since SQL pairs them by
    // position. The insert and its COMMIT go in one timed call; the DELETE that empties the tuner
    // for the next pass is not timed.
    bool created = false;
    auto db = store::Database::openOrCreate(file(), created);
    for (auto _ : state) {
        store::rawExec(*db, "BEGIN; INSERT INTO " + tuner + " (" + into + ") SELECT " + from +
                                " FROM Runs ORDER BY rowid; COMMIT");
        state.PauseTiming();
        store::rawExec(*db, "DELETE FROM " + tuner);
        state.ResumeTiming();
    }
}

// The floor as the import's own statement, run as plain SQL: each field copied through
// the expression the import stores it with (its text, an empty one as none), the date
// copied as it is (the import puts it in the short form through a function of its own).
void statementInsertSelect(benchmark::State& state, const std::string& tuner,
                           const std::vector<std::string>& fields) {
    // Both lists keep their trailing comma because dbname and its value follow. With the fields
    // run and hcf, cols becomes "run, hcf, dbname", and exprs holds the two copy expressions
    // followed by 'Runs'.
    std::string cols, exprs;
    for (const auto& f : fields) {
        cols += f + ", ";
        exprs += store::copiedTextSql(f) + ", ";
    }
    plainInsertSelect(state, tuner, cols + "dbname", exprs + "'Runs'");
}

void BM_StatementInsertSelectIntoThrottleStopTuner(benchmark::State& state) {
    statementInsertSelect(state, "tstuner",
                          {"pressuremb", "pressurehg", "tempc", "tempf", "wetbulbc", "wetbulbf",
                           "humidity", "run", "racedate", "hcf", "quarter", "tsused"});
}
BENCHMARK(BM_StatementInsertSelectIntoThrottleStopTuner)->Unit(benchmark::kMillisecond);

void BM_StatementInsertSelectIntoPredictionTuner(benchmark::State& state) {
    statementInsertSelect(state, "predtuner",
                          {"pressuremb", "pressurehg", "tempc", "tempf", "wetbulbc", "wetbulbf",
                           "humidity", "run", "racedate", "hcf", "quarter", "predet", "tsratio",
                           "predts", "prevts", "prevet", "prevhcf", "class"});
}
BENCHMARK(BM_StatementInsertSelectIntoPredictionTuner)->Unit(benchmark::kMillisecond);

void BM_PlainInsertSelectIntoThrottleStopTuner(benchmark::State& state) {
    // One list serves as target and as source because the columns have the same names in both
    // tables. Only dbname has no source column, so it is filled with the literal 'Runs'.
    const std::string fields = "pressuremb, pressurehg, tempc, tempf, wetbulbc, wetbulbf, "
                               "humidity, run, racedate, hcf, quarter, tsused";
    plainInsertSelect(state, "tstuner", fields + ", dbname", fields + ", 'Runs'");
}
BENCHMARK(BM_PlainInsertSelectIntoThrottleStopTuner)->Unit(benchmark::kMillisecond);

void BM_PlainInsertSelectIntoPredictionTuner(benchmark::State& state) {
    const std::string fields = "pressuremb, pressurehg, tempc, tempf, wetbulbc, wetbulbf, "
                               "humidity, run, racedate, hcf, quarter, predet, tsratio, predts, "
                               "prevts, prevet, prevhcf, class";
    plainInsertSelect(state, "predtuner", fields + ", dbname", fields + ", 'Runs'");
}
BENCHMARK(BM_PlainInsertSelectIntoPredictionTuner)->Unit(benchmark::kMillisecond);

// The import's store step alone: the copy the window makes, committed, with no window
// or chart (the plain INSERT ... SELECT above is its floor).
void copyStep(benchmark::State& state, std::size_t kind) {
    // kind is an index into app::kTunerKinds, which supplies both the table to fill and the fields
    // to copy; the callers pass 0 for the Throttle Stop Tuner and 1 for the Prediction Tuner.
    bool created = false;
    auto db = store::Database::openOrCreate(file(), created);
    store::RecordSet runs(*db);
    runs.setSource("Runs");
    runs.reload();
    store::RecordSet tuner(*db);
    tuner.setSource(std::string(app::kTunerKinds[kind].table));
    tuner.setReadOnly(false);
    tuner.reload();
    // The copy's description is worked out once, outside the loop, so the timing holds the copy
    // alone.
    const auto copy = app::importCopy(app::kTunerKinds[kind].fields, sheet::ExportScope::All, "",
                                      std::string("Runs"));
    for (auto _ : state) {
        // A false result means the direct copy was not used. The benchmark then reports an error,
        // as a time taken on another path could not be set against the plain INSERT ... SELECT.
        if (!store::RecordRows(tuner).copyFrom(runs, copy.fields, "racedate", copy.keep))
            state.SkipWithError("the copy went the long way");
        state.PauseTiming();
        // Empties the tuner off the clock, so that each pass copies into an empty table as the
        // first one did.
        store::RecordRows(tuner).deleteAll();
        state.ResumeTiming();
    }
}

void BM_CopyStepIntoThrottleStopTuner(benchmark::State& state) {
    copyStep(state, 0);
}
BENCHMARK(BM_CopyStepIntoThrottleStopTuner)->Unit(benchmark::kMillisecond);

void BM_CopyStepIntoPredictionTuner(benchmark::State& state) {
    copyStep(state, 1);
}
BENCHMARK(BM_CopyStepIntoPredictionTuner)->Unit(benchmark::kMillisecond);

// A full tuner's records: ETs, HCFs and TS settings spread so no two runs standardise
// alike (equal standardised ETs next to each other would stop the fit).
std::vector<tuners::TsRecord> tsRecords() {
    // w runs from 0 to just under 1, so the ETs rise from 10.2 towards 11.0 and the TS settings
    // from 1.0 towards 1.5. An ET step is about 0.000024, which the six decimals of std::to_string
    // still tell apart. The HCF jumps about instead: k = 1 gives 0.98185, k = 28 gives 1036 % 1000
    // = 36 and so 0.9818. The factor repeats after 1000 records, the ETs do not.
    std::vector<tuners::TsRecord> out;
    for (int k = 0; k < bench::runs(); ++k) {
        const double w = static_cast<double>(k) / bench::runs();
        out.push_back({std::to_string(0.98 + 0.05 * ((k * 37) % 1000) / 1000.0),
                       std::to_string(10.2 + 0.8 * w), std::to_string(1.0 + 0.5 * w), k + 1});
    }
    return out;
}

void BM_ThrottleStopFit(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the number
    // of iterations; the records are then made only once.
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
    // Imports through the real window once and keeps the records as plain values. The program is
    // closed when the lambda returns, so the timed fit runs with no window or database open.
    static const auto records = [] {
        Program p;
        auto* win = static_cast<tuners::TunerWindow*>(p.open("mnupredtuner"));
        p.trigger("all");
        std::vector<tuners::PredRecord> out;
        for (const auto& r : store::RecordRows(win->recordSet())
                                 .rows({"quarter", "class", "tsratio", "predts", "prevts", "prevet",
                                        "prevhcf", "hcf", "predet"})) {
            // The values stand in the order of the names given to rows(), and PredRecord is filled
            // by position, so v[0] is quarter and v[8] is predet. Change the list and the
            // initialiser together. A field with no value becomes an empty text.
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
    // The records are imported once, before timing, and every pass calculates over the same ones.
    // calculateAfterImport covers the case where the results are not there yet.
    Program p;
    QWidget* win = p.open(entry);
    p.trigger("all");
    // The field is looked up by name and filled only where the window has one, so the same code
    // serves both tuners.
    if (auto* index = win->findChild<QLineEdit*>(QStringLiteral("index")))
        index->setText(QStringLiteral("10.6"));
    auto* calc = win->findChild<QPushButton*>(QString::fromLatin1(button));
    for (auto _ : state) {
        calc->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        // A captured message is taken as a failed Calculate, and its text becomes the benchmark's
        // error. Messages from the import above would show up here on the first pass.
        const auto shown = ui::takeCapturedMessages();
        if (!shown.isEmpty()) {
            // Static so that the pointer given to SkipWithError stays valid after this function
            // has returned.
            static std::string why;
            why = shown.front().text.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

// The same Calculate right after an import, so every result is new and written.
void calculateAfterImport(benchmark::State& state, const char* entry, const char* button,
                          const char* clear) {
    Program p;
    QWidget* win = p.open(entry);
    if (auto* index = win->findChild<QLineEdit*>(QStringLiteral("index")))
        index->setText(QStringLiteral("10.6"));
    auto* calc = win->findChild<QPushButton*>(QString::fromLatin1(button));
    auto* clearButton = win->findChild<QPushButton*>(QString::fromLatin1(clear));
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing comes before the import, so the tuner holds each run once and no earlier
        // results. The events are processed before the clock resumes, or the import's repaint
        // would be counted as Calculate's.
        clearButton->click();
        p.trigger("all");
        QCoreApplication::processEvents();
        state.ResumeTiming();
        calc->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!ui::takeCapturedMessages().isEmpty())
            state.SkipWithError("the fit failed");
        state.ResumeTiming();
    }
}

void BM_ThrottleStopCalculateAfterImport(benchmark::State& state) {
    calculateAfterImport(state, "mnutstuner", "tscalc", "tstunerclear");
}
BENCHMARK(BM_ThrottleStopCalculateAfterImport)->Unit(benchmark::kMillisecond);

void BM_PredictionCalculateAfterImport(benchmark::State& state) {
    calculateAfterImport(state, "mnupredtuner", "predcalc", "predtunerclear");
}
BENCHMARK(BM_PredictionCalculateAfterImport)->Unit(benchmark::kMillisecond);

// The floor of Calculate's store work: the fit's fields read in one pass, and one plain
// UPDATE giving every record new numbers in the result fields, committed.
void plainReadAndUpdate(benchmark::State& state, const std::string& tuner, const std::string& read,
                        const std::string& set, const std::string& unset) {
    // set must end in an expression that can be added to, and unset must name the same result
    // fields, because the loop appends a number to the one and runs the other before each pass.
    bool created = false;
    auto db = store::Database::openOrCreate(file(), created);
    store::rawExec(*db, "DELETE FROM " + tuner);
    // Only the fields the fit reads are copied. Any table name other than "tstuner" gets the
    // prediction tuner's list.
    const std::string copied = tuner == "tstuner" ? "hcf, quarter, tsused"
                                                  : "hcf, quarter, predet, tsratio, predts, "
                                                    "prevts, prevet, prevhcf, class";
    store::rawExec(*db, "INSERT INTO " + tuner + " (" + copied + ") SELECT " + copied +
                            " FROM Runs ORDER BY rowid");
    // The handle still belongs to db and must not be closed here; it lets the read below go
    // straight to SQLite.
    sqlite3* h = store::rawHandle(*db);
    int round = 0;
    for (auto _ : state) {
        // As after an import: no results stored yet.
        state.PauseTiming();
        store::rawExec(*db, "UPDATE " + tuner + " SET " + unset);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        // Prepared afresh in each pass and finalized after the read, so the timing includes
        // compiling the statement.
        sqlite3_prepare_v2(h, ("SELECT " + read + " FROM " + tuner).c_str(), -1, &st, nullptr);
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        ++round;
        // The round number is added to the last assignment in set: in the first pass "standardet =
        // rowid" becomes "standardet = rowid + 1", so record 5 is given 6, then 7 in the second.
        store::rawExec(*db, "BEGIN; UPDATE " + tuner + " SET " + set + " + " +
                                std::to_string(round) + "; COMMIT");
    }
    // Leaves the table empty for whatever next uses the shared file, as plainInsertSelect does not
    // clear it before its first pass.
    store::rawExec(*db, "DELETE FROM " + tuner);
}

void BM_PlainReadAndUpdateThrottleStopResults(benchmark::State& state) {
    plainReadAndUpdate(state, "tstuner", "rowid, hcf, quarter, tsused", "standardet = rowid",
                       "standardet = NULL");
}
BENCHMARK(BM_PlainReadAndUpdateThrottleStopResults)->Unit(benchmark::kMillisecond);

void BM_PlainReadAndUpdatePredictionResults(benchmark::State& state) {
    // The multiples of rowid give each result field a number of its own: record 2 gets 3, 5, 7 and
    // 9 in the first four. The round number reaches only origlessrevised, the last one.
    plainReadAndUpdate(state, "predtuner",
                       "rowid, quarter, class, tsratio, predts, prevts, prevet, prevhcf, hcf, "
                       "predet",
                       "nostopet = rowid * 1.5, quartlessindex = rowid * 2.5, gamma = rowid * "
                       "3.5, newpredet = rowid * 4.5, origlessrevised = rowid",
                       "nostopet = NULL, quartlessindex = NULL, gamma = NULL, newpredet = NULL, "
                       "origlessrevised = NULL");
}
BENCHMARK(BM_PlainReadAndUpdatePredictionResults)->Unit(benchmark::kMillisecond);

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
    // file() is handed over as a callable, not called here, so the database is not made before
    // runWindowBenchmarks has been given the arguments.
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
