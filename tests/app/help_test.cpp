// Help: the topic each window names, F1 anywhere opening the manual there, and the
// help window's fallbacks; plus the manual itself (every topic a page, no dead links).
#include "app/helpfilter.h"
#include "app/helpwindow.h"
#include "app/programfolder.h"
#include "ui/help.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A small manual of its own, so the tests do not hang on the real pages' contents.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* topic : {"index", "weather", "run-sheet", "comments"})
            writePage(topic);
        // A plain window of the program, naming its topic, with a field to type in.
        window_.setObjectName(QStringLiteral("testWindow"));
        ui::setHelpTopic(&window_, QStringLiteral("weather"));
        field_ = new QLineEdit(&window_);
        new QVBoxLayout(&window_);
        window_.layout()->addWidget(field_);
        window_.show();
        window_.activateWindow();
        field_->setFocus();
        filter_ = std::make_unique<app::HelpFilter>(dir_.path());
    }

    void writePage(const QString& topic) {
        QFile f(dir_.filePath(topic + QStringLiteral(".html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<html><head><title>%1 page</title></head><body><p>%1</p></body>"
                               "</html>")
                    .arg(topic)
                    .toUtf8());
    }

    app::HelpWindow* help() const { return filter_->helpWindow(); }
    bool helpShows(const QString& topic) const {
        return help() && help()->isVisible() && help()->currentTopic() == topic;
    }

    QTemporaryDir dir_;
    QWidget window_;
    QLineEdit* field_ = nullptr;
    std::unique_ptr<app::HelpFilter> filter_;
};

TEST_F(HelpTest, TopicIsTheWindowsOrOfTheWindowItWasOpenedOver) {
    QWidget plain;              // names none
    QDialog question(&window_); // names none: belongs to the window below it
    QDialog comments(&window_);
    ui::setHelpTopic(&comments, QStringLiteral("comments"));
    auto* inComments = new QLineEdit(&comments);

    EXPECT_EQ(ui::helpTopic(&window_), QStringLiteral("weather"));
    EXPECT_EQ(ui::helpTopic(field_), QStringLiteral("weather"));
    EXPECT_EQ(ui::helpTopic(&question), QStringLiteral("weather"));
    EXPECT_EQ(ui::helpTopic(&comments), QStringLiteral("comments"));
    EXPECT_EQ(ui::helpTopic(inComments), QStringLiteral("comments"));
    EXPECT_EQ(ui::helpTopic(&plain), QStringLiteral("index"));
    EXPECT_EQ(ui::helpTopic(nullptr), QStringLiteral("index"));
}

TEST_F(HelpTest, F1OpensTheHelpWindowAtTheTopicOfItsWindow) {
    EXPECT_EQ(help(), nullptr) << "the help window is made only when asked for";
    QTest::keyClick(field_, Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(help()->objectName(), QStringLiteral("helpWindow"));
    EXPECT_TRUE(helpShows(QStringLiteral("weather")));
    EXPECT_EQ(field_->text(), QString()) << "F1 is not typed into the field";

    // Asked again from another window: the same help window, at the new topic.
    app::HelpWindow* first = help();
    QWidget other;
    ui::setHelpTopic(&other, QStringLiteral("run-sheet"));
    other.show();
    QTest::keyClick(&other, Qt::Key_F1);
    EXPECT_EQ(help(), first);
    EXPECT_TRUE(helpShows(QStringLiteral("run-sheet")));
}

TEST_F(HelpTest, SendHelpKeyActsAsF1PressedInTheFocusWidget) {
    QWidget* seen = nullptr;
    struct Spy : QObject {
        QWidget** seen;
        explicit Spy(QWidget** s) : seen(s) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
                *seen = qobject_cast<QWidget*>(o);
            return false;
        }
    } spy(&seen);
    qApp->installEventFilter(&spy); // the latest application filter sees events first
    ui::sendHelpKey(&window_);
    EXPECT_EQ(help(), nullptr) << "posted: the menu command finishes first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return helpShows(QStringLiteral("weather")); }, 2000));
    EXPECT_EQ(seen, field_);
}

TEST_F(HelpTest, F1InAModalDialogOpensItsTopicAboveIt) {
    QDialog dialog(&window_);
    ui::setHelpTopic(&dialog, QStringLiteral("comments"));
    auto* edit = new QLineEdit(&dialog);
    bool shown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, &dialog, [&] {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        shown = helpShows(QStringLiteral("comments"));
        if (help())
            modality = help()->windowModality();
        if (help())
            help()->close();
        dialog.accept();
    });
    // Bounded: should the step above never close the dialog, the test fails, not hangs.
    bool timedOut = false;
    QTimer::singleShot(5000, &dialog, [&] {
        timedOut = true;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(shown);
    // Otherwise the modal dialog would block the manual: it could not be scrolled.
    EXPECT_EQ(modality, Qt::ApplicationModal);

    // Asked for again with no modal window open, it is an ordinary window again.
    QTest::keyClick(field_, Qt::Key_F1);
    EXPECT_TRUE(helpShows(QStringLiteral("weather")));
    EXPECT_EQ(help()->windowModality(), Qt::NonModal);
}

TEST_F(HelpTest, F1InTheHelpWindowShowsTheIndex) {
    QTest::keyClick(field_, Qt::Key_F1);
    ASSERT_TRUE(helpShows(QStringLiteral("weather")));
    QTest::keyClick(help()->browser(), Qt::Key_F1);
    EXPECT_TRUE(helpShows(QStringLiteral("index")));
}

TEST_F(HelpTest, UnknownTopicFallsBackToTheIndex) {
    ui::setHelpTopic(&window_, QStringLiteral("no-such-page"));
    QTest::keyClick(field_, Qt::Key_F1);
    EXPECT_TRUE(helpShows(QStringLiteral("index")));
}

TEST_F(HelpTest, BackForwardAndHomeMoveThroughThePagesSeen) {
    QTest::keyClick(field_, Qt::Key_F1); // weather
    help()->showTopic(QStringLiteral("comments"));
    auto act = [&](const char* name) {
        auto* a = help()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        if (a && a->isEnabled())
            a->trigger();
    };
    act("helpBack");
    EXPECT_EQ(help()->currentTopic(), QStringLiteral("weather"));
    act("helpForward");
    EXPECT_EQ(help()->currentTopic(), QStringLiteral("comments"));
    act("helpHome");
    EXPECT_EQ(help()->currentTopic(), QStringLiteral("index"));
}

TEST(HelpWindowAlone, MissingManualShowsAShortNote) {
    QTemporaryDir empty;
    app::HelpWindow w(empty.path());
    w.showTopic(QStringLiteral("weather"));
    const QString shown = w.browser()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("missing")));
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(empty.path())));
}

// The manual itself: every topic the program can name is a page, every page is in
// the contents, and no link points at a page that is not there.
TEST(Manual, HasEveryTopicAndNoDeadLinks) {
    const QDir src(QStringLiteral(DRAVLIN_MANUAL_SOURCE));
    QStringList pages = src.entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString& topic : app::HelpWindow::topics())
        EXPECT_TRUE(pages.contains(topic + QStringLiteral(".html"))) << topic.toStdString();
    EXPECT_EQ(pages.size(), app::HelpWindow::topics().size()) << "a page missing from the contents";

    static const QRegularExpression href(QStringLiteral(R"re((?:href|src)="([^"#]*)(#[^"]*)?")re"));
    for (const QString& page : pages) {
        QFile f(src.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_FALSE(target.contains(QStringLiteral(":")))
                << page.toStdString() << " links outside: " << target.toStdString();
            if (!target.isEmpty()) {
                EXPECT_TRUE(src.exists(target))
                    << page.toStdString() << " -> " << target.toStdString();
            }
        }
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            << page.toStdString();
    }
}

TEST(Manual, EveryPageOpensInTheHelpWindowBesideTheProgram) {
    app::HelpWindow w(app::helpFolder());
    for (const QString& topic : app::HelpWindow::topics()) {
        w.showTopic(topic);
        EXPECT_EQ(w.currentTopic(), topic);
        EXPECT_FALSE(w.browser()->toPlainText().trimmed().isEmpty()) << topic.toStdString();
    }
}

} // namespace
