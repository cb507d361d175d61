// Where the sheet's boxes do not all fit (a small window), the box with the cursor is
// scrolled into view: after Add and Save, on Tab, on a click, and on Tab from Calculate
// into the run's time slip.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

class FollowFocusTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ui::captureMessages(true);
        open({{"Runs", sampleRuns(3)}});
        sheet_->resize(420, 300);
        sheet_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_.get()));
        QApplication::processEvents();
        scroll_ = w<QAbstractScrollArea>("sheetScroll");
        ASSERT_TRUE(scroll_->verticalScrollBar()->isVisible() &&
                    scroll_->horizontalScrollBar()->isVisible())
            << "the window is small enough to scroll both ways";
    }
    void TearDown() override {
        ui::takeCapturedMessages();
        SheetTest::TearDown();
    }

    // The whole box lies in the scroll area's view.
    bool inView(const char* name) const {
        QWidget* x = w(name);
        QApplication::processEvents();
        const QRect r(x->mapTo(scroll_->viewport(), QPoint(0, 0)), x->size());
        return scroll_->viewport()->rect().contains(r);
    }
    void scrollToFarEnd() {
        scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->maximum());
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    QAbstractScrollArea* scroll_ = nullptr;
};

TEST_F(FollowFocusTest, TheBoxWithTheCursorIsScrolledIntoView) {
    scrollToFarEnd();
    trigger("add");
    EXPECT_EQ(focused(), w("pressmb"));
    EXPECT_TRUE(inView("pressmb")) << "after Add";

    // A click in a box far off, scrolled to first as a racer would.
    scrollToFarEnd();
    QTest::mouseClick(w("quartermph"), Qt::LeftButton);
    EXPECT_EQ(focused(), w("quartermph"));
    EXPECT_TRUE(inView("quartermph")) << "on a click";

    // Tab from Calculate into the slip.
    w("calc")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(inView("calc"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_TRUE(w("datepick")->isAncestorOf(focused()) || focused() == w("datepick"));
    EXPECT_TRUE(inView("datepick")) << "on Tab from Calculate";

    type("quarter", QStringLiteral("10.41"));
    scrollToFarEnd();
    click("updatebutt");
    EXPECT_EQ(focused(), w("pressmb"));
    EXPECT_TRUE(inView("pressmb")) << "after Save";
}

} // namespace
