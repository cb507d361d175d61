// F1 in either of the run sheet's CSV file windows opens the manual's page on CSV.
#include "app/helpfilter.h"
#include "app/helpwindow.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "ui/messages.h"
#include "ui/paths.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Triggers the export and the import command in turn and presses F1 in the modal file window each
// opens. The command does not return while that window is up, so a timer running inside the
// window's event loop finds it, sends the key, notes the help topic and then closes both windows.
// The checks run after trigger() returns, on what the timer recorded.
TEST(CsvHelp, F1InEitherFileWindowOpensTheCsvPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto db = store::Database::create(ui::toPath(dir.filePath(QStringLiteral("drvldbse.mdb"))));
    sheet::RunSheet sheet(*db);
    ASSERT_TRUE(sheet.load());
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    app::HelpFilter help(QStringLiteral(DRAVLIN_MANUAL_SOURCE));
    ui::captureMessages(true);

    for (const char* entry : {"mnuexportcsv", "mnuimportcsv"}) {
        SCOPED_TRACE(entry);
        QString topic;
        bool sawDialog = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so that the steps below run once even if they let events through.
            poll.stop();
            sawDialog = dialog->objectName() == QStringLiteral("fileDialog");
            // The window itself takes the key when nothing in it has the focus.
            QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(target, Qt::Key_F1);
            // Noted while the help window is open; if it does not show, topic stays empty and the
            // check after the command fails.
            if (help.helpWindow() && help.helpWindow()->isVisible())
                topic = help.helpWindow()->currentTopic();
            if (help.helpWindow())
                help.helpWindow()->close();
            dialog->reject();
        });
        poll.start();
        // Bound: whatever happens, no window is left waiting.
        QTimer::singleShot(10000, &sheet, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        sheet.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(topic, QStringLiteral("csv"));
    }
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << "a cancelled choice says nothing";
    ui::captureMessages(false);
}

} // namespace
