// Every window fits the screens racers' laptops have, at the scale factor this run is
// started with (QT_SCALE_FACTOR 1, 1.25, 1.5: ctest runs the binary once for each), and
// every named result and entry field is wide enough for the widest text it can show.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>

#include <filesystem>
#include <functional>
#include <memory>

#include "everywindow.h"
#include "fixture.h"

namespace sheettest {
namespace {

// Screens in device pixels for each scale factor, less a 40-pixel taskbar; a window's
// title bar takes about 32 logical pixels more.
QSize room(const QSize& screenPixels, qreal scale) {
    return QSize(qFloor(screenPixels.width() / scale),
                 qFloor((screenPixels.height() - 40) / scale) - 32);
}

qreal scale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

QList<QSize> screensForThisScale() {
    // 1280x720 at 100 %; 1366x768 at 100, 125 and 150 %.
    QList<QSize> out{QSize(1366, 768)};
    if (scale() == 1.0)
        out << QSize(1280, 720);
    return out;
}

QSize minimumOf(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize());
}

class FitTest : public SheetTest {};

TEST_F(FitTest, EveryWindowFitsTheScreen) {
    open({{"Runs", sampleRuns(3)}});
    for (const auto& c : windows(*sheet_, *db_)) {
        std::unique_ptr<QWidget> owned = c.make ? c.make(sheet_.get()) : nullptr;
        QWidget* window = owned ? owned.get() : sheet_.get();
        window->ensurePolished();
        EXPECT_EQ(window->objectName(), QLatin1String(c.name));
        const QSize min = minimumOf(window);
        for (const QSize& screen : screensForThisScale()) {
            const QSize r = room(screen, scale());
            EXPECT_LE(min.width(), r.width()) << c.name << " at " << scale() << " on "
                                              << screen.width() << "x" << screen.height();
            EXPECT_LE(min.height(), r.height()) << c.name << " at " << scale() << " on "
                                                << screen.width() << "x" << screen.height();
        }
    }
}

TEST_F(FitTest, TheSheetAtItsSmallestKeepsTheFinishingButtonsInSight) {
    open({{"Runs", sampleRuns(3)}});
    const QSize r = room(QSize(1366, 768), scale());
    sheet_->resize(minimumOf(sheet_.get()).expandedTo(QSize(1, 1)).boundedTo(r));
    QApplication::processEvents();
    for (const char* name : {"updatebutt", "quitbutt", "canceledits", "deletebutt"}) {
        auto* b = w(name);
        const QRect inWindow(b->mapTo(sheet_.get(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(sheet_->rect().contains(inWindow)) << name;
    }
    // Everything else is reachable through the scroll area, or beside it in sight.
    auto* scroll = w<QScrollArea>("sheetScroll");
    ASSERT_NE(scroll, nullptr);
    for (const char* name : {"calc", "predts", "comments", "quartermph", "status"}) {
        QWidget* target = w(name);
        if (!scroll->viewport()->isAncestorOf(target)) {
            const QRect inWindow(target->mapTo(sheet_.get(), QPoint(0, 0)), target->size());
            EXPECT_TRUE(sheet_->rect().contains(inWindow)) << name;
            continue;
        }
        scroll->ensureWidgetVisible(target);
        QApplication::processEvents();
        const QRect inViewport(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
        EXPECT_TRUE(scroll->viewport()->rect().intersects(inViewport)) << name;
    }
}

// The widest texts each field shows within the valid ranges.
struct Widest {
    const char* control;
    QStringList texts;
};
const Widest kWidest[] = {
    {"relalt", {"-32768", "32767"}},
    {"hcf", {"0.7805405", "2.11449"}},
    {"predet", {"-4.8468", "10.5415"}},
    {"predts", {"-4.8468", "10.5415"}},
    {"run", {"32767"}},
    {"pressmb", {"1199.84784425134", "799.898562834225"}},
    {"presshg", {"23.6229953121145"}},
    {"tempc", {"-9.4444"}},
    {"tempf", {"139.9982"}},
    {"wetbulb", {"-9.44444444444444"}},
    {"wetbulbf", {"139.999999999999"}},
    {"humid", {"100"}},
    {"prevhcf", {"0.7805405"}},
    {"prevet", {"10.5415"}},
    {"prevts", {"-4.8468"}},
    {"class", {"10.5415"}},
    {"tsratio", {"0.0333333"}},
    {"tsused", {"-4.8468", "10.5415"}},
    {"oldrun", {"32767"}},
    {"quarter", {"10.5415"}},
    {"quartermph", {"131.5432"}},
};

TEST_F(FitTest, EachResultAndFieldShowsItsWidestTextWhole) {
    open({{"Runs", sampleRuns(3)}});
    sheet_->resize(room(QSize(1366, 768), scale()));
    QApplication::processEvents();
    for (const auto& c : kWidest) {
        QWidget* widget = w(c.control);
        ASSERT_NE(widget, nullptr);
        for (const QString& text : c.texts) {
            const int advance = widget->fontMetrics().horizontalAdvance(text);
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                label->setText(text);
                EXPECT_GE(label->contentsRect().width() - 2 * label->margin(), advance)
                    << c.control << " " << text.toStdString();
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                edit->setText(text);
                // The text area as the line edit paints it: its contents less the text
                // margins and the two pixels it keeps each side.
                QStyleOptionFrame opt;
                opt.initFrom(edit);
                opt.rect = edit->rect();
                opt.lineWidth =
                    edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
                opt.state |= QStyle::State_Sunken;
                const QRect area = edit->style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                                       .marginsRemoved(edit->textMargins());
                EXPECT_GE(area.width() - 2 * 2, advance)
                    << c.control << " " << text.toStdString() << " in " << edit->width();
            } else {
                ADD_FAILURE() << c.control << " is neither a label nor a text box";
            }
        }
    }
}

TEST_F(FitTest, ThePredictionsAreTheLargestNumbersOnTheSheet) {
    open({{"Runs", sampleRuns(3)}});
    const int status = QFontInfo(w("status")->font()).pixelSize();
    for (const char* name : {"predet", "predts"}) {
        EXPECT_GE(QFontInfo(w(name)->font()).pixelSize(), status) << name;
        for (const char* other : {"relalt", "hcf", "run", "tsused", "quarter"})
            EXPECT_GT(QFontInfo(w(name)->font()).pixelSize(),
                      QFontInfo(w(other)->font()).pixelSize())
                << name << " beside " << other;
    }
}

} // namespace
} // namespace sheettest

namespace sheettest {
namespace {

// Each small window has exactly the title-bar boxes its description gives it: a close
// box or none, and never a minimise or maximise box.
TEST_F(FitTest, SmallWindowsHaveExactlyTheirTitleBarBoxes) {
    open({{"Runs", sampleRuns(2)}});
    const std::pair<const char*, bool> closeBox[] = {
        {"Form2", true}, {"Form3", false}, {"Form4", false}, {"Form5", false},
        {"Form6", true}, {"Form9", true},  {"Form10", true},
    };
    for (const auto& c : windows(*sheet_, *db_)) {
        for (const auto& [name, close] : closeBox) {
            if (QLatin1String(c.name) != QLatin1String(name))
                continue;
            auto window = c.make(sheet_.get());
            const auto f = window->windowFlags();
            EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), close) << name;
            EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << name;
            EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << name;
        }
    }
}

} // namespace
} // namespace sheettest
