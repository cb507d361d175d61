// The run sheet maximised on the laptop screens racers have (1366x768 at 150 % and at
// 100 %, 1280x720 at 125 %: ctest runs the binary once for each, offscreen and under a
// real X server with a window manager): everything a racer works with in one evening is
// in view at once, with no scroll bar, in VIEW, EDIT and ADD after Calculate with the
// report card's hint shown.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "fixture.h"
#include "sheet/runsheet.h"
#include "ui/messages.h"
#include "ui/placement.h"

namespace sheettest {
namespace {

// What the racer works with in one evening. A name the window does not have is passed
// over (a control another change brings); the notes count only while they are shown.
const char* const kInView[] = {
    "pressmb",    "presshg",     "tempc",       "tempf",    "humid",      "wetbulb", "wetbulbf",
    "Option1",    "Option2",     "Option3",     "oldrun",   "prevhcf",    "prevet",  "prevts",
    "class",      "tsratio",     "relalt",      "hcf",      "predet",     "predts",  "tsused",
    "calc",       "run",         "datepick",    "combo1",   "reaction",   "sixty",   "threethirty",
    "sixsixty",   "sixsixtymph", "thousand",    "quarter",  "quartermph", "status",  "Data1",
    "updatebutt", "quitbutt",    "resultsnote", "rangenote"};

bool shownOnlySometimes(const QString& name) {
    return name == QLatin1String("resultsnote") || name == QLatin1String("rangenote");
}

std::string where() {
    return QStringLiteral(" on %1 at %2 (%3)")
        .arg(qEnvironmentVariable("DRAVLIN_TEST_SCREEN"),
             qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")),
             QGuiApplication::platformName())
        .toStdString();
}

class OneScreenTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        if (qEnvironmentVariable("DRAVLIN_ONE_SCREEN").isEmpty())
            GTEST_SKIP() << "run through ctest, which gives the laptop screens";
        placement_.watchApplication();
        ui::captureMessages(true);
        open({{"Runs", sampleRuns(3)}});
        sheet_->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet_->isMaximized(); }, 5000)) << where();
        settle();
    }
    void TearDown() override {
        ui::captureMessages(false);
        SheetTest::TearDown();
    }

    static void settle() {
        // A window manager answers in its own time; layouts settle over a few passes.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(20);
        }
    }

    // The widget's whole rectangle lies inside every widget it is in (a scroll area's
    // view among them), inside the window and on the screen's available area.
    void expectInView(QWidget* x, const char* mode) const {
        const QWidget* window = x->window();
        const QRect r(x->mapTo(window, QPoint(0, 0)), x->size());
        const std::string what = x->objectName().toStdString() + " in " + mode + where();
        for (const QWidget* p = x->parentWidget(); p && p != window; p = p->parentWidget()) {
            const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
            EXPECT_TRUE(pr.contains(r))
                << what << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                << " outside " << p->objectName().toStdString() << " " << pr.x() << "," << pr.y()
                << " " << pr.width() << "x" << pr.height();
        }
        EXPECT_TRUE(window->rect().contains(r)) << what << " outside the window";
        const QRect onScreen(x->mapToGlobal(QPoint(0, 0)), x->size());
        // One pixel: a fractional scale may round a maximised window's edge by it.
        const QRect avail = sheet_->screen()->availableGeometry().adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(avail.contains(onScreen)) << what << " off the screen";
    }

    void expectOneScreen(const char* mode) {
        settle();
        auto* scroll = w<QAbstractScrollArea>("sheetScroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << mode << where();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << mode << where();
        for (const char* name : kInView) {
            auto* x = sheet_->findChild<QWidget*>(QString::fromLatin1(name));
            if (!x)
                continue;
            if (!x->isVisibleTo(sheet_.get())) {
                EXPECT_TRUE(shownOnlySometimes(x->objectName())) << name << " hidden in " << mode;
                continue;
            }
            expectInView(x, mode);
        }
    }

    ui::WindowPlacement placement_{QStringLiteral("Form1"), {}};
    TestSettings settings_;
};

TEST_F(OneScreenTest, TheEveningsWorkIsInViewInEveryMode) {
    expectOneScreen("VIEW");

    trigger("edit");
    expectOneScreen("EDIT");
    click("canceledits");

    trigger("add");
    for (const auto& [name, value] : {std::pair{"pressmb", "1000"},
                                      {"tempc", "20"},
                                      {"humid", "50"},
                                      {"prevhcf", "1.02"},
                                      {"prevet", "10.5"},
                                      {"prevts", "1.2"},
                                      {"class", "10.4"}}) {
        type(name, QString::fromLatin1(value));
        leave(name);
    }
    click("calc");
    ASSERT_FALSE(text("predts").isEmpty());
    // The longest hint the report card gives, wrapped under Predicted TS setting.
    sheet_->setPredictionHint(
        QStringLiteral("Breakout risk 10 %: no dial-in within the runs counted"));
    expectOneScreen("ADD");
    // A reading changed since Calculate: the note under the results says so, and it too
    // is in view with everything else.
    type("tempc", QStringLiteral("21"));
    leave("tempc");
    EXPECT_TRUE(w("resultsnote")->isVisibleTo(sheet_.get()));
    expectOneScreen("ADD with the note under the results");
    // The predictions stay the largest numbers on the sheet.
    const int prediction = w<QLabel>("predts")->fontInfo().pixelSize();
    for (const char* name : {"run", "hcf", "quarter", "pressmb", "tsused"})
        EXPECT_GT(prediction, w(name)->fontInfo().pixelSize()) << name;
}

} // namespace
} // namespace sheettest
