// Renders the run sheet offscreen on a small made-up evening of runs and saves the
// picture (for the README): dravlin-screenshot OUT.png [WIDTHxHEIGHT]
// The size is the screen's in device pixels; with QT_SCALE_FACTOR set the window
// gets that screen's room in logical pixels, as on a laptop with scaling turned up.
#include <QApplication>
#include <QDebug>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "evening.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: dravlin-screenshot OUT.png [WIDTHxHEIGHT]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = shot::seasonFile(dir, [&](store::RecordSet& rs) {
        const char* quarter[] = {"10.512", "10.468", "10.431", "10.447"};
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                rs.addNew();
            rs.setValue("run", std::to_string(i + 1));
            rs.setValue("racedate", "2026-06-13");
            rs.setValue("quarter", quarter[i]);
            rs.setValue("hcf", "1.03");
            rs.setValue("tsused", "1.1");
            rs.update();
        }
    });
    db->createRunDatabase("Test and tune", 0.03f, 0.2f);
    sheet::RunSheet sheet(*db, ui::Clock::fixedDay(QDate(2026, 6, 13)));
    if (!sheet.load())
        return 1;
    QSize screen(1366, 768);
    if (argc == 3) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        if (wh.size() == 2)
            screen = QSize(wh[0].toInt(), wh[1].toInt());
    }
    // The whole screen but a taskbar, as a maximised window has it.
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    sheet.resize(
        (QSizeF(screen.width(), screen.height() - 40) / (scale > 0 ? scale : 1.0)).toSize());
    sheet.show();
    // An evening's run being entered: weather typed, baseline from the last run, calculated.
    shot::calculateEveningRun(sheet);
    shot::setText(sheet, "reaction", "0.512");
    shot::setText(sheet, "sixty", "1.398");
    QApplication::processEvents(); // layouts settle as they do on screen
    const QPixmap shot = sheet.grab();
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
