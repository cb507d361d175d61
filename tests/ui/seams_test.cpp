// The seams every window's tests stand on: questions answered in the order set, the
// choosers' next path, and, unscripted, the real boxes and Qt's own file dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "tests/print.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"

namespace {

using ui::Answer;
using ui::Choices;
using ui::MessageIcon;

// Runs `step` on the modal window that `open` shows; the window is closed and the test
// fails should the step not close it within the bound.
void withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& step) {
    bool ran = false;
    bool timedOut = false;
    QTimer poll;
    QElapsedTimer since;
    since.start();
    // A modal window keeps open() from returning until it is closed, so the step cannot simply
    // follow that call. The timer fires inside the modal event loop, finds the active modal window
    // and runs the step from there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && !ran) {
            // Set before the step is run, so that a timeout delivered while the step handles
            // events cannot run it a second time.
            ran = true;
            step(m);
        } else if (m && since.elapsed() > 5000) {
            // Reached only when the step has run and a modal window is still up more than 5000 ms
            // after the start. Closing it lets open() return, so the test fails instead of
            // hanging.
            timedOut = true;
            m->close();
        }
    });
    poll.start(10);
    open();
    EXPECT_TRUE(ran) << "no modal window opened";
    EXPECT_FALSE(timedOut) << "the modal window stayed open";
}

// Capturing is switched off again after each test because the tests of the real boxes need it off.
class QuestionTest : public ::testing::Test {
protected:
    void SetUp() override { ui::captureMessages(true); }
    void TearDown() override { ui::captureMessages(false); }
};

TEST_F(QuestionTest, AnswersComeInTheOrderSetAndTheQuestionIsRecorded) {
    ui::setNextAnswer(Answer::No);
    ui::setNextAnswer(Answer::Yes);
    EXPECT_EQ(ui::askQuestion(nullptr, "First?"), Answer::No);
    EXPECT_EQ(ui::askQuestion(nullptr, "Second?", Choices::YesNoCancel, MessageIcon::Warning),
              Answer::Yes);
    // None set: what closing the box means, never yes.
    EXPECT_EQ(ui::askQuestion(nullptr, "Third?", Choices::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(ui::askQuestion(nullptr, "Fourth?"), Answer::No);
    // The list holds all four questions in the order asked, the two without a set answer included,
    // each with its icon; Question is the default.
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{"First?", MessageIcon::Question},
                                       {"Second?", MessageIcon::Warning},
                                       {"Third?", MessageIcon::Question},
                                       {"Fourth?", MessageIcon::Question}}));
}

TEST(RealBoxes, QuestionShowsTitleAndButtonsAndEscapeNeverMeansYes) {
    // While messages are captured a question is answered without a box, and withModal would have
    // nothing to act on.
    ASSERT_FALSE(ui::capturingMessages());
    for (auto [choices, escaped] :
         {std::pair{Choices::YesNo, Answer::No}, std::pair{Choices::YesNoCancel, Answer::Cancel}}) {
        // Starts as the one answer Escape must not give, so a result that was never assigned
        // cannot pass.
        Answer answer = Answer::Yes;
        QString title;
        int buttons = 0;
        withModal([&] { answer = ui::askQuestion(nullptr, "Delete it?", choices); },
                  [&](QWidget* m) {
                      title = m->windowTitle();
                      buttons = static_cast<int>(m->findChildren<QAbstractButton*>().size());
                      QTest::keyClick(m, Qt::Key_Escape);
                  });
        EXPECT_EQ(title, ui::kMessageTitle);
        EXPECT_EQ(buttons, choices == Choices::YesNo ? 2 : 3);
        EXPECT_EQ(answer, escaped);
    }
    Answer answer = Answer::No;
    withModal([&] { answer = ui::askQuestion(nullptr, "Keep it?"); },
              [](QWidget* m) {
                  auto* box = qobject_cast<QMessageBox*>(m);
                  // A failed ASSERT returns from this lambda only and leaves the window up;
                  // withModal then closes it once its time is over and reports that too.
                  ASSERT_NE(box, nullptr);
                  box->button(QMessageBox::Yes)->click();
              });
    EXPECT_EQ(answer, Answer::Yes);
}

// A box shown before the program has given its windows the logo (the first start's
// message, before the run sheet) brings the logo itself.
TEST(RealBoxes, AMessageBeforeTheProgramHasAnIconBringsTheLogo) {
    ASSERT_FALSE(ui::capturingMessages());
    const QIcon kept = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon());
    bool hasIcon = false;
    withModal([] { ui::showMessage(nullptr, QStringLiteral("A new database file was made.")); },
              [&](QWidget* m) {
                  hasIcon = !m->windowIcon().isNull();
                  QTest::keyClick(m, Qt::Key_Return);
              });
    QGuiApplication::setWindowIcon(kept);
    EXPECT_TRUE(hasIcon);
}

TEST(Choosers, NextPathAnswersInOrderAndRecordsWhatWasAsked) {
    // One queue serves the folder, open and save choosers alike; the three calls below use it up
    // in this order.
    ui::setNextPath("/tmp/backup");
    ui::setNextPath("/tmp/in.csv");
    ui::setNextPath(QString()); // cancelled
    EXPECT_EQ(ui::chooseFolder(nullptr, "Back-up folder", "/home", "backup"), "/tmp/backup");
    EXPECT_EQ(ui::chooseOpenFile(nullptr, "Import runs", "/home", "CSV (*.csv)", "csv"),
              "/tmp/in.csv");
    EXPECT_EQ(ui::chooseSaveFile(nullptr, "Export runs", "/home/runs.csv", "CSV (*.csv)", "csv"),
              QString());
    const auto asked = ui::takeChooserRequests();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].caption, "Back-up folder");
    EXPECT_EQ(asked[0].suggested, "/home");
    EXPECT_EQ(asked[2].caption, "Export runs");
    EXPECT_EQ(asked[2].suggested, "/home/runs.csv");
    // Taking the requests also empties the record, so a second take finds nothing.
    EXPECT_TRUE(ui::takeChooserRequests().isEmpty());
}

// Unscripted, a chooser is Qt's own dialog (the same headless and on every desktop),
// carries its help topic, and a cancel gives no path.
TEST(Choosers, UnscriptedIsQtsOwnDialogWithItsHelpTopic) {
    // Not empty at the start, so the empty path checked at the end must have come from the
    // cancelled chooser.
    QString chosen = QStringLiteral("unchanged");
    bool nonNative = false;
    QString topic;
    withModal(
        [&] { chosen = ui::chooseSaveFile(nullptr, "Export runs", "/tmp/x.csv", "CSV", "csv"); },
        [&](QWidget* m) {
            auto* dialog = qobject_cast<QFileDialog*>(m);
            ASSERT_NE(dialog, nullptr);
            // Option and topic are copied out while the dialog is up; the checks after withModal
            // use the copies and never touch the dialog.
            nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            topic = ui::helpTopic(dialog);
            dialog->reject();
        });
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(topic, "csv");
    EXPECT_EQ(chosen, QString());
}

} // namespace
