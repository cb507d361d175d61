// Renders both tuner windows offscreen, each fitted on a made-up season of runs, and
// saves the pictures (for the README): dravlin-tuner-screenshot TS.png PRED.png
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/tunercontroller.h"
#include "evening.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"
#include "ui/messages.h"

namespace {
std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dravlin-tuner-screenshot TS.png PRED.png\n");
        return 2;
    }
    // Has to be set before the QApplication is built, as its constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::captureMessages(true);
    QTemporaryDir dir;
    auto db = shot::seasonFile(dir, [&](store::RecordSet& rs) {
        // A season of passes: the TS setting tracks the air, the car answers with some
        // scatter around 0.03 s of TS per 0.01 s of ET.
        for (int i = 0; i < 14; ++i) {
            // seasonFile() opens the set on an existing first record, so i = 0 fills that one and
            // only the later passes add their own.
            if (i > 0)
                rs.addNew();
            const double hcf = 1.0 + 0.045 * std::sin(i * 1.7);
            const double ts = 1.1 + 0.05 * ((i * 7) % 9) - 0.02 * ((i * 5) % 4);
            // The 0.2 power is the one the fit uses to take the air out again. A third of a second
            // of ET per second of TS is a slope of 3, which the fit divides by 100 to get a ratio
            // near 0.03.
            const double et =
                10.5 * std::pow(hcf, 0.2) + (ts - 1.2) / 3.0 + 0.002 * std::cos(i * 3.1);
            // The HCF of the pass before, from the same formula at i - 1; for i = 0 that pass is
            // not in the file and the value is about 0.955.
            const double prevhcf = 1.0 + 0.045 * std::sin((i - 1) * 1.7);
            rs.setValue("run", std::to_string(i + 1));
            // Five passes a month, three days apart, keep month and day at two digits: i = 13
            // gives 2026-07-19.
            rs.setValue("racedate", "2026-0" + std::to_string(5 + i / 5) + "-" +
                                        std::to_string(10 + i % 5 * 3));
            const double mb = 1013 - 25 * (hcf - 1) * 10, c = 18 + 60 * (hcf - 1);
            rs.setValue("pressuremb", fixed(mb, 1));
            rs.setValue("pressurehg", fixed(mb * 0.0295300, 2));
            rs.setValue("tempc", fixed(c, 1));
            rs.setValue("tempf", fixed(c * 1.8 + 32, 1));
            rs.setValue("wetbulbc", fixed(c - 6, 1));
            rs.setValue("wetbulbf", fixed((c - 6) * 1.8 + 32, 1));
            rs.setValue("humidity", fixed(45 + (i * 13) % 30, 0));
            rs.setValue("hcf", fixed(hcf, 6));
            rs.setValue("quarter", fixed(et, 3));
            rs.setValue("tsused", fixed(ts, 3));
            rs.setValue("prevhcf", fixed(prevhcf, 6));
            rs.setValue("prevet", fixed(10.5 * std::pow(prevhcf, 0.2) + 0.01 * std::sin(i), 3));
            rs.setValue("prevts", "1.2");
            rs.setValue("predts", fixed(ts, 3));
            rs.setValue("tsratio", "0.03");
            // Runs 4, 8 and 12 get no class index, so the prediction fit also meets runs whose ET
            // it takes without a throttle stop correction.
            rs.setValue("class", i % 4 == 3 ? "" : "10.5");
            // The two factors with prevhcf cancel, which leaves 10.5 times hcf to the power 0.2.
            rs.setValue("predet",
                        fixed(10.5 * std::pow(hcf / prevhcf, 0.2) * std::pow(prevhcf, 0.2), 4));
            rs.update();
        }
    });
    // DRAVLIN_SHOT_KEEP=FILE keeps a copy of the season, to show it in the real program.
    if (const QString keep = qEnvironmentVariable("DRAVLIN_SHOT_KEEP"); !keep.isEmpty())
        QFile::copy(dir.filePath(QStringLiteral("drvldbse.mdb")), keep);
    sheet::RunSheet sheet(*db, ui::Clock::fixedDay(QDate(2026, 6, 20)));
    if (!sheet.load())
        return 1;
    auto* tuners = new app::TunerController(sheet, *db, &sheet);
    sheet.show();
    auto trigger = [&](const char* name) {
        sheet.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };

    trigger("mnutstuner");
    trigger("all");
    QWidget* ts = tuners->throttleStopTuner();
    ts->findChild<QLineEdit*>(QStringLiteral("index"))->setText(QStringLiteral("10.5"));
    ts->findChild<QPushButton*>(QStringLiteral("tscalc"))->click();
    QApplication::processEvents();
    const bool tsSaved = ts->grab().save(QString::fromLocal8Bit(argv[1]));
    // Quit before the other tuner is opened: while one is open the other's menu entry is disabled,
    // and an import goes to a visible throttle stop tuner first.
    ts->findChild<QPushButton*>(QStringLiteral("quittuner"))->click();

    trigger("mnupredtuner");
    trigger("all");
    QWidget* pred = tuners->predictionTuner();
    pred->findChild<QPushButton*>(QStringLiteral("predcalc"))->click();
    QApplication::processEvents();
    const bool predSaved = pred->grab().save(QString::fromLocal8Bit(argv[2]));
    for (const auto& m : ui::takeCapturedMessages())
        std::fprintf(stderr, "message: %s\n", m.text.toLocal8Bit().constData());
    // Both pictures are attempted before the result is judged, so a failed first save still leaves
    // the second.
    return tsSaved && predSaved ? 0 : 1;
}
