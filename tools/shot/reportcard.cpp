// Renders the report card offscreen over a made-up season of runs and saves the
// picture (for the README): dravlin-report-screenshot OUT.png [SHEET.png [REPORT.pdf]]
// The optional second picture is the run sheet with the hint beside `predts`; the PDF
// is the report as exported.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/reportcard.h"
#include "calc/numbers.h"
#include "evening.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dravlin-report-screenshot OUT.png [SHEET.png [REPORT.pdf]]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = shot::seasonFile(dir, [&](store::RecordSet& rs) {
        // A season of 24 passes: the predictions a touch slow early on, closer later.
        for (int i = 0; i < 24; ++i) {
            if (i > 0)
                rs.addNew();
            const double hcf = 1.02 + 0.03 * std::sin(i * 0.9);
            const double miss = 0.011 * std::sin(i * 2.3) + (i < 12 ? 0.009 : 0.005);
            const double predet = 10.4 + 0.01 * std::cos(i * 1.3);
            const double tsused = 1.2 + 0.05 * std::sin(i * 0.7);
            const double expected = predet + (tsused - 1.2) * 0.01 / 0.03;
            auto four = [](double v) { return calc::fourDecimalText(v).value_or("0"); };
            rs.setValue("run", std::to_string(i + 1));
            rs.setValue("racedate",
                        "2026-0" + std::to_string(5 + i / 8) + "-1" + std::to_string(i % 8));
            rs.setValue("class", "10.4");
            rs.setValue("tsratio", "0.03");
            rs.setValue("prevts", "1.2");
            rs.setValue("tsused", four(tsused));
            rs.setValue("predet", four(predet));
            rs.setValue("hcf", calc::sevenDigitText(hcf).value_or("1"));
            rs.setValue("quarter", calc::fourDecimalText(expected + miss).value_or("0"));
            rs.update();
        }
    });
    sheet::RunSheet sheet(*db, ui::Clock::fixedDay(QDate(2026, 6, 13)));
    if (!sheet.load())
        return 1;
    auto* card = new app::ReportCard(sheet, *db);
    sheet.resize(1180, 720);
    sheet.show();
    shot::calculateEveningRun(sheet);
    sheet.findChild<QAction*>(QStringLiteral("mnureport"))->trigger();
    auto* report = card->window();
    report->resize(1180, 720);
    app.processEvents();
    if (argc > 2 && !sheet.grab().save(QString::fromLocal8Bit(argv[2])))
        return 1;
    if (argc > 3 && !report->exportPdf(QString::fromLocal8Bit(argv[3])))
        return 1;
    return report->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
