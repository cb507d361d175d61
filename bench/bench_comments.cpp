// A comment of a mebibyte without a space or line break, through the real run sheet,
// offscreen: showing the run that carries it, the comments window opened and closed
// in EDIT (its text written), and the Save that follows. A comment like that comes
// from a file written by another tool or from a careless paste; none of these may
// freeze the window.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCommentChars = 1 << 20;

std::string unbroken() {
    return std::string(kCommentChars, 'x');
}

// Run 1 with a short comment, run 2 with the unbroken one.
struct Program {
    bench::TempFolder folder{"bench-comments"};
    std::unique_ptr<store::Database> db;
    std::unique_ptr<sheet::RunSheet> sheet;

    Program() {
        db = store::Database::create(folder.file("drvldbse.mdb"));
        store::RecordSet rs(*db);
        rs.setSource("Runs");
        rs.setReadOnly(false);
        rs.reload();
        rs.moveFirst();
        rs.setValue("run", std::string("1"));
        rs.setValue("comments", std::string("Good launch"));
        rs.update();
        rs.addNew();
        rs.setValue("run", std::string("2"));
        rs.setValue("comments", unbroken());
        rs.update();
        rs.close();
        sheet = std::make_unique<sheet::RunSheet>(*db);
        if (!sheet->load())
            sheet.reset();
        else
            sheet->resize(1366, 768);
        if (sheet)
            sheet->show();
        QCoreApplication::processEvents();
    }
    bool ok() const { return sheet && sheet->currentRunDatabase() == QStringLiteral("Runs"); }

    void click(const char* name) {
        if (auto* b = sheet->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            b->click();
        QCoreApplication::processEvents(); // laid out and painted
    }
    void trigger(const char* name) {
        if (auto* a = sheet->findChild<QAction*>(QString::fromLatin1(name)))
            a->trigger();
        QCoreApplication::processEvents();
    }
    // Opens the comments window, lets `step` work in it, then presses its Close.
    void throughCommentsWindow(const std::function<void(QPlainTextEdit*)>& step) {
        QTimer::singleShot(0, [step] {
            auto* w = QApplication::activeModalWidget();
            if (!w)
                return;
            QCoreApplication::processEvents(); // shown and laid out
            step(w->findChild<QPlainTextEdit*>(QStringLiteral("comments")));
            if (auto* close = w->findChild<QAbstractButton*>(QStringLiteral("Command1")))
                close->click();
        });
        click("Command4");
    }
    int shownChars() const {
        auto* box = sheet->findChild<QPlainTextEdit*>(QStringLiteral("comments"));
        return box ? int(box->toPlainText().size()) : -1;
    }
};

// From the run with a short comment to the one carrying the unbroken comment.
void BM_RunWithLongCommentShown(benchmark::State& state) {
    Program p;
    if (!p.ok())
        return state.SkipWithError("the run sheet did not load");
    for (auto _ : state) {
        state.PauseTiming();
        p.click("navfirst");
        state.ResumeTiming();
        p.click("navnext");
        state.PauseTiming();
        if (p.shownChars() != kCommentChars)
            state.SkipWithError("the long comment was not shown whole");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunWithLongCommentShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// In EDIT on the run carrying it: the window opened on the long comment and closed,
// writing it back.
void BM_LongCommentWindowOpenedAndClosed(benchmark::State& state) {
    Program p;
    if (!p.ok())
        return state.SkipWithError("the run sheet did not load");
    p.trigger("edit");
    for (auto _ : state)
        p.throughCommentsWindow([](QPlainTextEdit*) {});
    p.click("canceledits");
}
BENCHMARK(BM_LongCommentWindowOpenedAndClosed)->Unit(benchmark::kMillisecond)->Iterations(5);

// In EDIT on the short-comment run: the long comment pasted into the window in one
// piece, the window closed, the edit saved.
void BM_LongCommentPastedAndSaved(benchmark::State& state) {
    Program p;
    if (!p.ok())
        return state.SkipWithError("the run sheet did not load");
    const QString text(kCommentChars, QLatin1Char('y'));
    double closeMs = 0, saveMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.click("navfirst");
        p.trigger("edit");
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        p.throughCommentsWindow([&](QPlainTextEdit* box) {
            if (box)
                box->setPlainText(text);
        });
        closeMs += t.nsecsElapsed() / 1e6;
        t.restart();
        p.click("updatebutt");
        saveMs += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (p.shownChars() != kCommentChars)
            state.SkipWithError("the pasted comment was not kept whole");
        // The next round starts from the short comment again.
        p.trigger("edit");
        p.throughCommentsWindow([](QPlainTextEdit* box) {
            if (box)
                box->setPlainText(QStringLiteral("Good launch"));
        });
        p.click("updatebutt");
        state.ResumeTiming();
    }
    // The two steps apart: pasted and closed (the window's text written), then saved.
    state.counters["paste_close_ms"] = closeMs / double(state.iterations());
    state.counters["save_ms"] = saveMs / double(state.iterations());
}
BENCHMARK(BM_LongCommentPastedAndSaved)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv);
}
