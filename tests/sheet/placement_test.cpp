// Where windows open: on the screen this run is given (1280x720 or 1366x768, at
// QT_SCALE_FACTOR 1, 1.25 or 1.5: ctest runs the binary once for each), with every
// button in sight, the tuners and the report card clear of the sheet's toolbar, the
// run sheet back where the racer left it, and the mode word and the results in view.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>

#include "everywindow.h"
#include "fixture.h"
#include "ui/placement.h"

namespace sheettest {
namespace {

class PlacementTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        placement_.watchApplication();
        ui::captureMessages(true);
    }

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static std::string where() {
        return QStringLiteral(" on %1 at %2")
            .arg(qEnvironmentVariable("DRAVLIN_TEST_SCREEN"),
                 qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")))
            .toStdString();
    }

    static void showAndSettle(QWidget* window) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
    }

    // The program closed and started again on the same file and settings.
    void restartSheet() {
        sheet_->hide();
        sheet_.reset();
        sheet_ = std::make_unique<sheet::RunSheet>(*db_, ui::Clock::fixedDay(kToday));
        ASSERT_TRUE(sheet_->load());
        showAndSettle(sheet_.get());
    }

    // The widget's whole rectangle is inside every widget it lies in, up to its window:
    // nothing of it is scrolled or clipped away.
    static bool wholeInSight(const QWidget* x) {
        const QWidget* window = x->window();
        const QRect r(x->mapTo(window, QPoint(0, 0)), x->size());
        for (const QWidget* p = x->parentWidget(); p; p = p->parentWidget()) {
            const QRect pr =
                p == window ? p->rect() : QRect(p->mapTo(window, QPoint(0, 0)), p->size());
            if (!pr.contains(r))
                return false;
            if (p == window)
                break;
        }
        return true;
    }

    // Every button shown is inside the window; one inside a scroll area is reached by
    // scrolling, so there the scroll area's view must be.
    static void expectEveryButtonInSight(QWidget* window, const char* name) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (b->window() != window || !b->isVisibleTo(window))
                continue;
            const QWidget* shown = b;
            for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QAbstractScrollArea*>(p))
                    shown = scroll->viewport();
            const QRect r(shown->mapTo(window, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(window->rect().contains(r))
                << name << " button " << b->objectName().toStdString() << " '"
                << b->text().toStdString() << "' at " << r.x() << "," << r.y() << " " << r.width()
                << "x" << r.height() << " in " << window->width() << "x" << window->height()
                << where();
        }
    }

    // `slack`: the pixel a fractional scale may round a maximised window's frame by.
    static void expectFrameOnScreen(QWidget* window, const char* name, int slack = 0) {
        const QRect f = window->frameGeometry();
        if (window->isMaximized())
            slack = std::max(slack, 1);
        EXPECT_TRUE(available().adjusted(-slack, -slack, slack, slack).contains(f))
            << name << " frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
            << " outside " << available().width() << "x" << available().height() << where();
    }

    ui::WindowPlacement placement_{QStringLiteral("Form1"),
                                   {QStringLiteral("Form7"), QStringLiteral("Form8"),
                                    QStringLiteral("Form11"), QStringLiteral("Form13")}};
    TestSettings settings_;
};

TEST_F(PlacementTest, TheScreenIsTheOneThisRunIsGiven) {
    const QString screen = qEnvironmentVariable("DRAVLIN_TEST_SCREEN");
    if (screen.isEmpty()) {
        GTEST_SKIP() << "run through ctest, which gives the screen";
    }
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size() * scale;
    EXPECT_NEAR(pixels.width(), screen.section(QLatin1Char('x'), 0, 0).toInt(), 2);
    EXPECT_NEAR(pixels.height(), screen.section(QLatin1Char('x'), 1, 1).toInt(), 2);
}

TEST_F(PlacementTest, EveryWindowOpensOnTheScreenWithEveryButtonInSight) {
    open({{"Runs", sampleRuns(3)}});
    QApplication::processEvents();
    const auto* toolbar = sheet_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    const QRect toolbarOnScreen(toolbar->mapToGlobal(QPoint(0, 0)), toolbar->size());
    for (const auto& c : windows(*sheet_, *db_)) {
        std::unique_ptr<QWidget> owned = c.make ? c.make(sheet_.get()) : nullptr;
        QWidget* window = owned ? owned.get() : sheet_.get();
        if (owned) {
            showAndSettle(window);
        }
        expectFrameOnScreen(window, c.name);
        expectEveryButtonInSight(window, c.name);
        const QLatin1String name(c.name);
        if (name == QLatin1String("Form7") || name == QLatin1String("Form8") ||
            name == QLatin1String("Form11") || name == QLatin1String("Form13")) {
            EXPECT_FALSE(window->frameGeometry().intersects(toolbarOnScreen))
                << c.name << " over the run sheet's toolbar" << where();
        }
        if (owned)
            owned->hide();
    }
}

// A box takes its size only as it shows: it still opens centred, on the screen when no
// window is up (the first start's message) and over the window that asks.
TEST_F(PlacementTest, AMessageOpensCentredOverItsWindowOrTheScreen) {
    ui::captureMessages(false);
    const QString text = QStringLiteral(
        "A new database file was created at /home/racer/.local/share/Brenholm Racing/Dravlin/"
        "drvldbse.mdb. It holds one run database, \"Runs\".");
    open({{"Runs", sampleRuns(3)}});
    showAndSettle(sheet_.get());
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(sheet_.get())}) {
        SCOPED_TRACE(parent ? "over the sheet" : "no window");
        if (!parent)
            sheet_->hide();
        QRect box, over;
        QTimer::singleShot(0, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            box = m->frameGeometry();
            over = parent ? parent->frameGeometry() : available();
            m->close();
        });
        ui::showMessage(parent, text);
        ASSERT_TRUE(box.isValid()) << where();
        // The title bar the desktop has not drawn yet may move it by its height.
        EXPECT_LE(std::abs(box.center().x() - over.center().x()), 2) << where();
        EXPECT_LE(std::abs(box.center().y() - over.center().y()), 24) << where();
        EXPECT_TRUE(available().contains(box)) << where();
        if (!parent)
            showAndSettle(sheet_.get());
    }
}

TEST_F(PlacementTest, ATunerOpensBesideTheSheetWhereThereIsRoom) {
    open({{"Runs", sampleRuns(3)}});
    const QRect a = available();
    const QMargins frame = ui::WindowPlacement::frameOf(sheet_.get());
    // The sheet at its smallest against the screen's left edge.
    const QSize smallest = sheet_->minimumSizeHint().expandedTo(sheet_->minimumSize());
    sheet_->setGeometry(QRect(a.topLeft() + QPoint(frame.left(), frame.top()), smallest));
    QApplication::processEvents();
    tuners::PredictionTuner tuner(*db_);
    tuner.resize(tuner.minimumSizeHint());
    const int room = a.right() - sheet_->frameGeometry().right();
    showAndSettle(&tuner);
    if (room < tuner.frameGeometry().width()) {
        GTEST_SKIP() << "no room beside the sheet" << where();
    }
    EXPECT_GT(tuner.frameGeometry().left(), sheet_->frameGeometry().right()) << where();
}

TEST_F(PlacementTest, TheRunSheetComesBackMovedResizedAndMaximisedAsLeft) {
    open({{"Runs", sampleRuns(3)}});
    const QRect a = available();
    const QMargins frame = ui::WindowPlacement::frameOf(sheet_.get());
    const QSize smallest = sheet_->minimumSizeHint().expandedTo(sheet_->minimumSize());
    // Moved off the centre and a little smaller than the screen.
    const QSize size = QSize(a.width() - frame.left() - frame.right() - 23,
                             a.height() - frame.top() - frame.bottom() - 17)
                           .expandedTo(smallest);
    const QRect left(a.topLeft() + QPoint(frame.left() + 11, frame.top() + 7), size);
    sheet_->setGeometry(left);
    QApplication::processEvents();
    ASSERT_EQ(sheet_->geometry(), left);

    restartSheet();
    EXPECT_EQ(sheet_->geometry(), left) << where();
    EXPECT_FALSE(sheet_->isMaximized());

    sheet_->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet_->isMaximized(); }, 2000));
    QApplication::processEvents();
    restartSheet();
    EXPECT_TRUE(sheet_->isMaximized()) << where();
    expectFrameOnScreen(sheet_.get(), "Form1 maximised", 1);
    // Made normal again, it takes the place it had before it was maximised.
    sheet_->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet_->geometry() == left; }, 2000))
        << sheet_->geometry().x() << "," << sheet_->geometry().y() << where();
}

// The first start on a laptop screen: where the sheet's boxes want more than the screen
// has, it opens maximised rather than at a toolkit's share of the screen; where they fit,
// at the size they want, whole on the screen.
TEST_F(PlacementTest, TheRunSheetFirstOpensMaximisedWhereItsBoxesDoNotFit) {
    open({{"Runs", sampleRuns(3)}});
    showAndSettle(sheet_.get());
    if (!sheet_->isMaximized()) {
        // Not maximised: then it had room for all its boxes.
        auto* scroll = w<QAbstractScrollArea>("sheetScroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << where();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << where();
    }
    expectFrameOnScreen(sheet_.get(), "Form1 first start", 1);
    expectEveryButtonInSight(sheet_.get(), "Form1 first start");
    if (sheet_->isMaximized()) {
        // Made normal, it stays whole on the screen, not at a size beyond it.
        sheet_->showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet_->isMaximized(); }, 2000));
        QApplication::processEvents();
        expectFrameOnScreen(sheet_.get(), "Form1 made normal", 1);
    }
}

TEST_F(PlacementTest, APlaceNoLongerOnAScreenIsNotTakenAgain) {
    open({{"Runs", sampleRuns(3)}});
    const QRect a = available();
    const QString key = ui::WindowPlacement::settingsKey(QStringLiteral("Form1"));
    const struct {
        const char* what;
        QRect saved;
    } cases[] = {
        {"right of the screen", QRect(a.right() + 400, a.top() + 50, 600, 400)},
        {"above the screen", QRect(a.left() + 50, a.top() - 900, 600, 400)},
        {"title bar half off the left", QRect(a.left() - 300, a.top() + 40, 600, 400)},
        {"larger than the screen", QRect(a.left() + 20, a.top() + 40, 3000, 2000)},
    };
    for (const auto& c : cases) {
        sheet_->hide();
        QSettings().setValue(key + QStringLiteral("/geometry"), c.saved);
        QSettings().setValue(key + QStringLiteral("/maximized"), false);
        restartSheet();
        expectFrameOnScreen(sheet_.get(), c.what);
    }
}

TEST_F(PlacementTest, TheModeWordAndTheResultsStayInSightAfterCalculate) {
    open({{"Runs", sampleRuns(3)}});
    for (bool maximised : {false, true}) {
        if (maximised) {
            sheet_->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet_->isMaximized(); }, 2000));
        }
        trigger("edit");
        click("calc");
        QApplication::processEvents();
        for (const char* name : {"status", "relalt", "hcf", "predet", "predts"})
            EXPECT_TRUE(wholeInSight(w(name)))
                << name << (maximised ? " maximised" : "") << " " << sheet_->width() << "x"
                << sheet_->height() << where();
        // Scrolled to the far end, they are still there.
        if (auto* scroll = w<QAbstractScrollArea>("sheetScroll")) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
            QApplication::processEvents();
        }
        for (const char* name : {"status", "relalt", "hcf", "predet", "predts"})
            EXPECT_TRUE(wholeInSight(w(name))) << name << " scrolled" << where();
        click("canceledits");
    }
}

} // namespace
} // namespace sheettest
