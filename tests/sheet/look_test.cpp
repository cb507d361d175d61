// The run sheet's look through the real window, as the racer sees it: a mark shows on
// its box and goes again (the box's own pixels, grabbed), the frames of the group boxes,
// and the big labels in the sizes the sheet is laid out for.
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "fixture.h"

using namespace sheettest;

namespace {

// The colour of `box` at `at` (in its own coordinates) as it is drawn now.
QColor pixel(QWidget* box, QPoint at) {
    const QImage image = box->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
}

// A box's left edge, where a red frame shows, and a point of its ground left of its
// right-aligned text.
QPoint edgeOf(QWidget* box) {
    return {0, box->height() / 2};
}
QPoint groundOf(QWidget* box) {
    return {4, box->height() / 2};
}

const QColor kRed(0xb3, 0x26, 0x1e);
const QColor kBadGround(0xfd, 0xec, 0xea);
const QColor kNotStored(0xff, 0xe7, 0xa8);
const QColor kStale(0xe2, 0xe2, 0xe2);
const QColor kValueGround(0xf4, 0xf7, 0xfb);

class LookTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        auto runs = sampleRuns(3);
        runs[1]["hcf"] = "abc"; // run 2: a stored result that is no number
        open({{"Runs", runs}});
    }
};

TEST_F(LookTest, AMarkShowsOnItsBoxAndGoesWithIt) {
    struct Case {
        const char* what;
        const char* box;
        const char* mark;
        std::function<void()> set, clear;
        bool redFrame;
        QColor ground, plainGround;
    };
    // In turn on one sheet: each case starts where the one before left it.
    const Case cases[] = {
        {"a stored result that is no number", "hcf", "badNumber", [this] { click("navprev"); },
         [this] { click("navprev"); }, true, kBadGround, kValueGround},
        {"a change in VIEW", "quarter", "notStored", [this] { type("quarter", "9.99"); },
         [this] { click("navnext"); }, false, kNotStored, Qt::white},
        {"results older than the readings", "relalt", "outOfDate",
         [this] {
             trigger("edit");
             type("humid", "80");
         },
         [this] { click("calc"); }, false, kStale, kValueGround},
        {"the setting used, older than the readings", "tsused", "outOfDate",
         [this] { type("humid", "81"); }, [this] { click("calc"); }, false, kStale, Qt::white},
        {"a typo in ADD", "quarter", "badNumber",
         [this] {
             click("canceledits");
             trigger("add");
             type("quarter", "1o.52");
         },
         [this] { type("quarter", "10.52"); }, true, kBadGround, Qt::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* box = w(c.box);
        c.set();
        ASSERT_TRUE(box->property(c.mark).toBool());
        EXPECT_EQ(pixel(box, groundOf(box)), c.ground);
        EXPECT_EQ(pixel(box, edgeOf(box)) == kRed, c.redFrame);
        c.clear();
        ASSERT_FALSE(box->property(c.mark).toBool());
        EXPECT_EQ(pixel(box, groundOf(box)), c.plainGround);
        EXPECT_NE(pixel(box, edgeOf(box)), kRed);
        ui::takeCapturedMessages();
    }
}

TEST_F(LookTest, TheGroupBoxesAreFramedInTheSheetsBlueGrey) {
    for (auto* box : sheet_->findChildren<QGroupBox*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(pixel(box, {0, box->height() / 2}), QColor(0x9a, 0xa7, 0xb8));
    }
}

// A window opened over the sheet (the report card, a dialog) has the sheet's group
// boxes and value labels too, though the sheet itself draws them without a style sheet.
TEST_F(LookTest, AWindowOpenedFromTheSheetKeepsTheSheetsLook) {
    QDialog dialog(sheet_.get());
    auto* box = new QGroupBox(QStringLiteral("Dial-in"), &dialog);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("10.52")));
    (new QVBoxLayout(&dialog))->addWidget(box);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(pixel(box, {0, box->height() / 2}), QColor(0x9a, 0xa7, 0xb8));
}

TEST_F(LookTest, TheBigLabelsHaveTheSizesTheSheetIsLaidOutFor) {
    const std::pair<const char*, qreal> labels[] = {
        {"dbname", 18}, {"status", 20}, {"predet", 22}, {"predts", 22},
        {"run", 13},    {"relalt", 11}, {"hcf", 11},
    };
    for (const auto& [name, points] : labels) {
        SCOPED_TRACE(name);
        EXPECT_EQ(w(name)->font().pointSizeF(), points);
        EXPECT_TRUE(w(name)->font().bold());
    }
    EXPECT_TRUE(w("calc")->font().bold());
    EXPECT_TRUE(w("quarter")->font().bold()) << "the time slip's numbers";
    EXPECT_FALSE(w("sixty")->font().bold());
    EXPECT_FALSE(w("pressmb")->font().bold()) << "a box's title's bold stays in the title";
}

} // namespace
