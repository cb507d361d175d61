// A selectable label drops the second paint its text's first layout asks for: what the
// screen holds after each change is still the label as it now reads.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/selectablelabel.h"

namespace {

TEST(SelectableLabel, TheScreenShowsEachNewTextAndTheTextCanBeSelected) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new ui::SelectableLabel;
    layout->addWidget(label);
    window.resize(240, 60);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    for (const QString& text :
         {QStringLiteral("1"), QStringLiteral("10.52"), QString(), QStringLiteral("1013.2 mbar")}) {
        SCOPED_TRACE(text.toStdString());
        label->setText(text);
        if (!window.isVisible()) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // What was painted to the screen, against the window painted afresh.
        const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
        const QImage fresh = window.grab().toImage();
        EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32),
                  fresh.convertToFormat(QImage::Format_RGB32));
    }
}

} // namespace
