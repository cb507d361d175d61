// The report card and Save as a racer meets them, on the program's run sheet with the
// report card joined to it as the program joins it, at --runs runs (or on --file):
// opening the report card (runs read, figures, charts filled, laid out and painted), and
// Save of one edited run with the hint's misses kept, beside the store's own write of
// the same run (the floor: a record set's edit and commit).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>

#include "app/reportcard.h"
#include "report/reportwindow.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

const fs::path& file() {
    return bench::madeFile("bench-reportcard",
                           [](store::Database& db) { bench::fillRuns(db, "Runs"); });
}

struct Sheet {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;
    app::ReportCard* card = nullptr;

    bool start(bool withCard = true) {
        bool created = false;
        db = store::Database::openOrCreate(file(), created);
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            return false;
        if (withCard)
            card = new app::ReportCard(*sheet, *db); // owned by the sheet, as in the program
        if (sheet->currentRunDatabase() != QStringLiteral("Runs"))
            sheet->bindRunDatabase(QStringLiteral("Runs"));
        sheet->show();
        QCoreApplication::processEvents();
        return true;
    }
    template <class T> T* find(const char* name) const {
        return sheet->findChild<T*>(QString::fromLatin1(name));
    }
    void stop() {
        sheet.reset();
        db.reset();
    }
};

void BM_OpenReportCard(benchmark::State& state) {
    Sheet s;
    if (!s.start()) {
        state.SkipWithError("the run sheet did not load");
        return;
    }
    auto* entry = s.find<QAction>("mnureport");
    for (auto _ : state) {
        entry->trigger();
        QCoreApplication::processEvents(); // laid out and painted
        state.PauseTiming();
        report::ReportWindow* w = s.card->window();
        if (!w || w->evaluation().counted.empty())
            state.SkipWithError("the report card shows no runs");
        if (w)
            w->close(); // gone: the next opening starts afresh
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["runs"] = bench::runs();
    s.stop();
}
BENCHMARK(BM_OpenReportCard)->Unit(benchmark::kMillisecond);

// EDIT on the last run and a new 1/4 ET typed (not timed), then Save: the sheet
// repainted, its events done and the hint's misses brought up to date.
enum class Card { None, Hint, Open };
void saveEdit(benchmark::State& state, Card card) {
    Sheet s;
    if (!s.start(card != Card::None)) {
        state.SkipWithError("the run sheet did not load");
        return;
    }
    const bool reportOpen = card == Card::Open;
    if (s.card)
        s.card->misses().evaluation(); // the hint has been shown once: its misses are kept
    if (reportOpen) {
        s.find<QAction>("mnureport")->trigger();
        QCoreApplication::processEvents();
    }
    auto* edit = s.find<QAction>("edit");
    auto* save = s.find<QAbstractButton>("updatebutt");
    auto* quarter = s.find<QLineEdit>("quarter");
    if (!edit || !save || !quarter) {
        state.SkipWithError("no EDIT, Save or 1/4 ET on the sheet");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the Save alone is timed
        edit->trigger();
        quarter->setText(QString::number(10.4 + (k++ % 100) * 0.001, 'f', 3));
        state.ResumeTiming();
        save->click();
        QCoreApplication::processEvents();
        if (s.card)
            s.card->misses().evaluation(); // what the next Calculate reads
    }
    if (s.card)
        state.counters["full_reads"] = s.card->misses().reads();
    s.stop();
}

void BM_SaveEdit(benchmark::State& state) {
    saveEdit(state, Card::Hint);
}
BENCHMARK(BM_SaveEdit)->Unit(benchmark::kMillisecond);

void BM_SaveEditReportOpen(benchmark::State& state) {
    saveEdit(state, Card::Open);
}
BENCHMARK(BM_SaveEditReportOpen)->Unit(benchmark::kMillisecond);

// A floor: the same Save on a run sheet without the report card's link (no hint).
void BM_SaveEditWithoutReportCard(benchmark::State& state) {
    saveEdit(state, Card::None);
}
BENCHMARK(BM_SaveEditWithoutReportCard)->Unit(benchmark::kMillisecond);

// The floor: the store's own write of the same change (a transaction, the last run's
// 1/4 ET set, committed).
void BM_StoreWriteOfOneRun(benchmark::State& state) {
    bool created = false;
    auto db = store::Database::openOrCreate(file(), created);
    store::RecordSet rs(*db);
    rs.setReadOnly(false);
    rs.setSource("Runs");
    rs.reload();
    rs.moveLast();
    int k = 0;
    for (auto _ : state) {
        db->begin();
        rs.setValue("quarter", std::to_string(10.4 + (k++ % 100) * 0.001).substr(0, 6));
        rs.update();
        db->commit();
    }
}
BENCHMARK(BM_StoreWriteOfOneRun)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
