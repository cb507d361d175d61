// The splash window: what it shows, how it sits on the screen and its timer.
#include "app/splash.h"
#include "ui/artwork.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds the splash window directly and reads it back through its child widgets, which are found
// by object name, so renaming a child fails a test even when the window looks the same. A new
// splash is made per test and nothing is shared between them. Texts, fonts and flags are read
// without showing the window, while placement, the rendered logo and the running timer need show()
// first. The struct is one row of the label table: which label, and the text and font it must
// have.
struct LabelCase {
    const char* name;
    const char* text;
    qreal points;
    bool italic;
    Qt::Alignment horizontal; // 0: not fixed
};

TEST(Splash, LabelsShowTheirTextsInTheirFonts) {
    app::Splash splash;
    const LabelCase cases[] = {
        {"lblCompanyProduct", "Brenholm Racing Ltd", 15.75, false, {}},
        {"lblProductName", "Dravlin Database", 24, true, Qt::AlignHCenter},
        {"lblVersion", "Version 2.0", 12, false, Qt::AlignHCenter},
    };
    auto* frame = splash.findChild<QFrame*>(QStringLiteral("fraMainFrame"));
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = splash.findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(frame->isAncestorOf(label));
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), c.points);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().italic(), c.italic);
        // An empty alignment converts to false, so the row for lblCompanyProduct skips this check;
        // the other two must have exactly AlignHCenter among their horizontal bits.
        if (c.horizontal) {
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        }
    }
}

TEST(Splash, ShowsTheLogoStretchedWithASingleBorder) {
    app::Splash splash;
    auto* image = splash.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_TRUE(image->hasScaledContents());
    EXPECT_EQ(image->frameShape(), QFrame::Box);
    EXPECT_EQ(image->lineWidth(), 1);
}

// Read at its box's size, the logo still shows as the largest drawing stretched over the
// box by the label itself.
TEST(Splash, TheLogoLooksLikeTheLargestDrawingStretchedOverItsBox) {
    app::Splash splash;
    splash.show();
    auto* image = splash.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_LT(image->pixmap().width(), 512) << "the largest drawing read at start";
    QLabel stretched;
    stretched.setFrameShape(QFrame::Box);
    stretched.setLineWidth(1);
    stretched.setScaledContents(true);
    // Size, palette and background are copied so that the two grabs can differ only in the drawing
    // they start from; the comparison below is exact, pixel by pixel.
    stretched.setFixedSize(image->size());
    stretched.setPalette(image->palette());
    stretched.setAutoFillBackground(true);
    stretched.setPixmap(ui::logo(QSize(512, 512)));
    EXPECT_EQ(image->grab().toImage(), stretched.grab().toImage());
}

TEST(Splash, IsAFixedCentredWindowWithoutButtons) {
    app::Splash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    const Qt::WindowFlags flags = splash.windowFlags();
    // The window type is a value spread over several bits, some shared with other types, so it is
    // masked out and compared whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::SplashScreen);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    splash.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so odd and even sizes may round apart: 2 allows one pixel across
    // and one down.
    EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(Splash, Timer1RunsOnceForThreeSecondsFromShowing) {
    app::Splash splash;
    auto* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer, splash.timer());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_FALSE(timer->isActive()) << "nothing may run before the splash shows";
    splash.show();
    EXPECT_TRUE(timer->isActive());
}

} // namespace
