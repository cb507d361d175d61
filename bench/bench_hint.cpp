// Calculate on the run sheet with the report card's hint beside `predts`, as a racer
// presses it: on a full run database (32767 runs) and, side by side, on one of 10 runs.
// The hint's misses are kept between presses, so the size of the run database should
// not show. BM_CalculateRereadingRuns adds to each press the read of every run the
// hint did before its misses were kept: the figure of then.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>

#include "app/reportcard.h"
#include "report/reportwindow.h"
#include "report/stats.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

// "Runs" with 32767 runs and "Ten" with 10.
const fs::path& file() {
    return bench::madeFile(
        "bench-hint", [](store::Database& db) { bench::fillRuns(db, "Runs"); },
        [](store::Database& db) {
            db.createRunDatabase("Ten", 0.05f, 0.2f);
            store::RecordSet rs(db);
            rs.setReadOnly(false);
            rs.setSource("Ten");
            rs.reload();
            for (int run = 1; run <= 10; ++run) {
                if (run > 1)
                    rs.addNew();
                rs.setValue("run", std::to_string(run));
                rs.setValue("quarter", "10.9" + std::to_string(run % 10));
                rs.setValue("class", "10.90");
                rs.setValue("predet", "10.95");
                rs.setValue("prevts", "2.1");
                rs.setValue("tsused", "2.1");
                rs.setValue("tsratio", "0.05");
                rs.update();
            }
        });
}

// The program's run sheet with its report card, the last run in EDIT with figures typed
// over it (a full run database takes no run more, so ADD is no way in).
struct Sheet {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;
    app::ReportCard* card = nullptr;
    QAbstractButton* calc = nullptr;
    QLabel* hint = nullptr;

    bool start(const QString& runDatabase) {
        bool created = false;
        db = store::Database::openOrCreate(file(), created);
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            return false;
        card = new app::ReportCard(*sheet, *db); // owned by the sheet, as in the program
        if (runDatabase != sheet->currentRunDatabase())
            sheet->bindRunDatabase(runDatabase);
        sheet->show();
        QCoreApplication::processEvents(); // laid out; the misses read once
        calc = sheet->findChild<QAbstractButton*>(QStringLiteral("calc"));
        hint = sheet->findChild<QLabel*>(QStringLiteral("predtshint"));
        auto* edit = sheet->findChild<QAction*>(QStringLiteral("edit"));
        if (!edit || !calc || !hint)
            return false;
        edit->trigger();
        const std::pair<const char*, const char*> typed[] = {
            {"pressmb", "1000"}, {"tempc", "20"},   {"humid", "50"},    {"prevhcf", "1.02"},
            {"prevet", "10.9"},  {"prevts", "2.1"}, {"class", "10.90"}, {"tsratio", "0.05"}};
        for (const auto& [name, text] : typed) {
            auto* box = sheet->findChild<QLineEdit*>(QString::fromLatin1(name));
            if (!box)
                return false;
            box->setText(QString::fromLatin1(text));
        }
        calc->click();
        return hint->text().contains(QStringLiteral("% risk: "));
    }
};

void pressCalculate(benchmark::State& state, const QString& runDatabase, bool reread) {
    Sheet s;
    if (!s.start(runDatabase)) {
        state.SkipWithError("the run sheet did not calculate with a hint");
        return;
    }
    const report::RunSource source{runDatabase, {}, false};
    for (auto _ : state) {
        s.calc->click();
        if (reread) {
            const auto e = report::evaluate(report::readRuns(*s.db, source));
            benchmark::DoNotOptimize(e.counted.data());
        }
    }
    if (!s.hint->text().contains(QStringLiteral("dial-in")))
        state.SkipWithError("the hint shows no dial-in");
    state.counters["reads"] = s.card->misses().reads();
}

void BM_CalculateFullRunDatabase(benchmark::State& state) {
    pressCalculate(state, QStringLiteral("Runs"), false);
}
BENCHMARK(BM_CalculateFullRunDatabase)->Unit(benchmark::kMillisecond);

void BM_CalculateTenRuns(benchmark::State& state) {
    pressCalculate(state, QStringLiteral("Ten"), false);
}
BENCHMARK(BM_CalculateTenRuns)->Unit(benchmark::kMillisecond);

void BM_CalculateRereadingRuns(benchmark::State& state) {
    pressCalculate(state, QStringLiteral("Runs"), true);
}
BENCHMARK(BM_CalculateRereadingRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { file(); });
}
