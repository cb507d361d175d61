// The drawn artwork: every key and the logo come from the resources at the pixel size
// asked for, at every desktop scale, the disabled faces in grey; and showing them (and a
// toolbar) loads no image plugin.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ui/artwork.h"
#include "ui/artworksvg.h"

namespace {

// How many pixels are not transparent, and the mean of their red, green, blue.
struct Ink {
    int pixels = 0;
    double red = 0, green = 0, blue = 0;
};
Ink inkOf(const QImage& image) {
    Ink ink;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++ink.pixels;
            ink.red += c.red();
            ink.green += c.green();
            ink.blue += c.blue();
        }
    if (ink.pixels > 0) {
        ink.red /= ink.pixels;
        ink.green /= ink.pixels;
        ink.blue /= ink.pixels;
    }
    return ink;
}

TEST(Artwork, EveryIconAtEveryScaleIsDrawnAndItsDisabledFaceIsGrey) {
    const QStringList keys = ui::toolbarIconKeys();
    ASSERT_TRUE(keys.contains(QStringLiteral("view")));
    ASSERT_TRUE(keys.contains(QStringLiteral("contents")));
    for (const QString& key : keys) {
        const QIcon icon = ui::toolbarIcon(key);
        ASSERT_FALSE(icon.isNull()) << key.toStdString();
        for (int logical : {16, 24, 28})
            for (qreal scale : {1.0, 1.25, 1.5, 2.0}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 at %2 x %3").arg(key).arg(logical).arg(scale).toStdString());
                const QPixmap normal = icon.pixmap(QSize(logical, logical), scale);
                const QPixmap disabled =
                    icon.pixmap(QSize(logical, logical), scale, QIcon::Disabled);
                const int px = qRound(logical * scale);
                EXPECT_EQ(normal.size(), QSize(px, px));
                // Each of these sizes is drawn as it is, never scaled from another.
                EXPECT_TRUE(ui::hasDrawnFile(ui::artwork::iconFile(key, px, false)));
                const Ink n = inkOf(normal.toImage());
                const Ink d = inkOf(disabled.toImage());
                EXPECT_GT(n.pixels, px) << "hardly anything drawn";
                EXPECT_GT(d.pixels, px);
                // The disabled grey is lighter than the ink and has no red accent.
                EXPECT_GT(d.blue, n.blue);
                EXPECT_NEAR(d.red, 0xa3, 12);
            }
    }
    EXPECT_TRUE(ui::toolbarIcon(QStringLiteral("no-such-key")).isNull());
}

TEST(Artwork, TheLogoComesAtTheSizeAskedFor) {
    for (int px : {16, 64, 96, 144, 170, 512, 600}) {
        const QPixmap logo = ui::logo(QSize(px, px));
        ASSERT_EQ(logo.size(), QSize(px, px)) << px;
        // The dark rounded square fills the middle.
        const QColor middle = logo.toImage().pixelColor(px / 2, px / 3);
        EXPECT_EQ(middle.alpha(), 255) << px;
    }
    EXPECT_TRUE(ui::logo(QSize()).isNull());
    const QIcon icon = ui::logoIcon();
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.5).size(), QSize(48, 48));
}

// A picture shown is made once for the program: the logo shown twice is the same
// pixmap, which the window icon then hands out too, as two icons of a key do. The logo
// a window hands the desktop at every size drawn is kept by none.
TEST(Artwork, APictureIsReadOnceForEveryIconShowingIt) {
    const QPixmap shown = ui::logo(QSize(48, 48));
    EXPECT_EQ(ui::logo(QSize(48, 48)).cacheKey(), shown.cacheKey());
    EXPECT_EQ(ui::logoIcon().pixmap(QSize(48, 48)).cacheKey(), shown.cacheKey());
    EXPECT_EQ(ui::toolbarIcon(QStringLiteral("view")).pixmap(QSize(28, 28)).cacheKey(),
              ui::toolbarIcon(QStringLiteral("view")).pixmap(QSize(28, 28)).cacheKey());
    const QPixmap a = ui::logoIcon().pixmap(QSize(120, 120)); // a size nothing here shows
    const QPixmap b = ui::logoIcon().pixmap(QSize(120, 120)); // a size nothing here shows
    EXPECT_NE(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(a.toImage(), b.toImage());
}

// The splash's picture, ready-stretched at the scales drawn and stretched on the spot
// at any other, is the largest logo stretched, pixel for pixel.
TEST(Artwork, TheStretchedLogoIsTheLargestStretched) {
    const QImage largest = ui::logo(QSize(512, 512)).toImage();
    for (int px : {168, 210, 252, 336, 200}) {
        SCOPED_TRACE(px);
        const QImage want = largest.scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(ui::stretchedLogo(QSize(px, px)).toImage(), want);
    }
    EXPECT_EQ(ui::stretchedLogo(QSize(300, 200)).size(), QSize(300, 200));
    EXPECT_TRUE(ui::stretchedLogo(QSize()).isNull());
}

// Linux tells which shared objects the process holds; elsewhere there is nothing to
// read it from.
QStringList loadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList plugins;
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("?")};
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") || line.contains("Svg"))
            plugins << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
    plugins.removeDuplicates();
    return plugins;
}

TEST(Artwork, ShowingThePicturesAndAToolbarLoadsNoImagePlugin) {
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no list of the process's libraries here";
    ASSERT_EQ(loadedImagePlugins(), QStringList()) << "loaded before the test";
    ui::useArtworkStyle();
    QToolBar bar;
    bar.addAction(ui::toolbarIcon(QStringLiteral("print")), QStringLiteral("Print"));
    bar.resize(10, 40); // too narrow: the overflow button shows
    bar.show();
    QApplication::processEvents();
    (void)ui::logo(QSize(96, 96));
    (void)ui::logoIcon().pixmap(QSize(16, 16));
    EXPECT_EQ(loadedImagePlugins(), QStringList());
}

} // namespace
