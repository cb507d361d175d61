// Both tuners on the laptop screens racers have (1366x768 and 1280x720 at 100, 125 and
// 150 %: ctest runs the binary once for each, offscreen and, where Xvfb and openbox are
// there, on a real X server): opened over the maximised sheet they leave its toolbar and
// mode strip in view; after an import, Calculate and a long status line, Calculate,
// Accept, Clear, Delete, Quit Tuner and the chart with every legend entry are whole in
// the window and on the screen.
#include <QAbstractAxis>
#include <QApplication>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include "tunerfixture.h"
#include "tuners/tunerwindow.h"
#include "ui/placement.h"

using namespace tunertest;

namespace {

class TunerOnScreenTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        if (qEnvironmentVariable("DRAVLIN_ONE_SCREEN").isEmpty())
            GTEST_SKIP() << "run through ctest, which gives the laptop screens";
        placement_.watchApplication();
        RunFields r2 = tunerRun(2, "2026-05-11", "10.30", "1.00", "1.00");
        r2["prevet"] = "10.6";
        r2["prevhcf"] = "1.03";
        r2["predet"] = "10.5385";
        openWith({{"Runs", {tunerRun(1, "2026-05-10", "10.55", "1.02", "1.20"), r2}, 0.05f, 0.2f}});
        sheet_->showMaximized();
        QApplication::processEvents();
    }

    static std::string where() {
        return " on " + qEnvironmentVariable("DRAVLIN_TEST_SCREEN").toStdString() + " at " +
               qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toStdString();
    }

    void expectInView(QWidget* win, const char* name) {
        auto* x = in(win, name);
        ASSERT_NE(x, nullptr);
        EXPECT_TRUE(x->isVisibleTo(win)) << name << where();
        const QRect r(x->mapTo(win, QPoint(0, 0)), x->size());
        for (const QWidget* p = x->parentWidget(); p && p != win; p = p->parentWidget()) {
            const QRect pr(p->mapTo(win, QPoint(0, 0)), p->size());
            EXPECT_TRUE(pr.contains(r))
                << name << " cut by " << p->objectName().toStdString() << where();
        }
        EXPECT_TRUE(win->rect().contains(r)) << name << " outside the window" << where();
        const QRect onScreen(x->mapToGlobal(QPoint(0, 0)), x->size());
        EXPECT_TRUE(win->screen()->availableGeometry().adjusted(-1, -1, 1, 1).contains(onScreen))
            << name << " off the screen" << where();
    }

    // Every entry's name is shown whole, never cut short with an ellipsis, and lies in
    // the view: each marker's label is the text its legend draws.
    void expectLegendWhole(QWidget* win, const char* chartName) {
        auto* view = in<QChartView>(win, chartName);
        ASSERT_NE(view, nullptr);
        expectInView(win, chartName);
        QLegend* legend = view->chart()->legend();
        EXPECT_TRUE(QRectF(view->rect()).contains(legend->geometry()))
            << chartName << " legend" << where();
        QList<const QGraphicsTextItem*> drawn;
        QList<QGraphicsItem*> todo = legend->childItems();
        while (!todo.isEmpty()) {
            QGraphicsItem* item = todo.takeFirst();
            todo << item->childItems();
            if (const auto* t = dynamic_cast<const QGraphicsTextItem*>(item); t && t->isVisible())
                drawn << t;
        }
        const QRectF inView = view->mapToScene(view->rect()).boundingRect();
        for (const auto* m : legend->markers()) {
            const auto it = std::find_if(drawn.begin(), drawn.end(), [m](const auto* t) {
                return t->toPlainText() == m->label();
            });
            EXPECT_NE(it, drawn.end())
                << chartName << " legend entry '" << m->label().toStdString() << "' cut" << where();
            if (it != drawn.end()) {
                const QRectF r = (*it)->mapRectToScene((*it)->boundingRect());
                EXPECT_TRUE(inView.adjusted(-1, -1, 1, 1).contains(r))
                    << chartName << " legend entry '" << m->label().toStdString()
                    << "' outside the chart" << where();
            }
        }
    }

    // A tuner just opened leaves the sheet's toolbar in view, and its mode strip too
    // where the screen has room for both and the chart (up to 125 %).
    void expectSheetKeysClear(QWidget* win) {
        const bool roomForStrip =
            qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() < 1.4;
        for (const char* name : {"Toolbar1", "modeStrip"}) {
            if (!roomForStrip && QLatin1String(name) == QLatin1String("modeStrip"))
                continue;
            const auto* x = sheet_->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(x, nullptr) << name;
            const QRect onScreen(x->mapToGlobal(QPoint(0, 0)), x->size());
            const QRect f = win->frameGeometry();
            EXPECT_FALSE(f.intersects(onScreen))
                << win->objectName().toStdString() << " at " << f.x() << "," << f.y() << " "
                << f.width() << "x" << f.height() << " over the sheet's " << name << " at "
                << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
                << onScreen.height() << where();
        }
    }

    // Each axis title fits along its axis: whole, never cut short with an ellipsis.
    void expectAxisTitlesWhole(QWidget* win, const char* chartName) {
        auto* view = in<QChartView>(win, chartName);
        ASSERT_NE(view, nullptr);
        const QRectF plot = view->chart()->plotArea();
        for (const auto* axis : view->chart()->axes()) {
            const QFontMetricsF fm(axis->titleFont());
            const qreal along = axis->orientation() == Qt::Vertical ? plot.height() : plot.width();
            EXPECT_FALSE(axis->titleText().isEmpty()) << chartName << where();
            EXPECT_LE(fm.horizontalAdvance(axis->titleText()), along)
                << chartName << " axis title " << axis->titleText().toStdString() << " cut"
                << where();
        }
    }

    ui::WindowPlacement placement_{QStringLiteral("Form1"),
                                   {QStringLiteral("Form7"), QStringLiteral("Form8")}};
    sheettest::TestSettings settings_;
};

TEST_F(TunerOnScreenTest, ButtonsAndLegendStayInViewWithAWrappedStatusLine) {
    struct Case {
        bool throttleStop;
        const char* calc;
        const char* accept;
        const char* clear;
        const char* remove;
        const char* quit;
        const char* chart;
    };
    const Case cases[] = {
        {true, "tscalc", "tstunerexport", "tstunerclear", "tsdeletebutt", "quittuner", "tschart"},
        {false, "predcalc", "predtunerexport", "predtunerclear", "preddeletebutt", "predquittuner",
         "predchart"},
    };
    for (const auto& c : cases) {
        QWidget* win = c.throttleStop ? openTs() : openPred();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        QApplication::processEvents();
        expectSheetKeysClear(win);
        trigger("all");
        if (c.throttleStop)
            typeIn(win, "index", "10.5");
        clickIn(win, c.calc);
        messages();
        static_cast<tuners::TunerWindow*>(win)->showStatus(
            QStringLiteral("Accepted: the Throttle Stop Ratio is now 0.0312345 - a status line "
                           "long enough to take two lines on the smallest screen a racer has"));
        QApplication::processEvents();
        for (const char* name : {c.calc, c.accept, c.clear, c.remove, c.quit, "acceptednote"})
            expectInView(win, name);
        expectLegendWhole(win, c.chart);
        expectAxisTitlesWhole(win, c.chart);
        clickIn(win, c.quit);
    }
}

} // namespace
