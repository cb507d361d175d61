// About: a top-level menu-bar entry after Help (which stays a command of its own)
// opens one About window with the version, the licence and the full path of the
// database file in use; --version of the program gives the same version.
#include "app/about.h"
#include "app/startup.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/paths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a new database in a temporary folder and a started program with its run sheet on
// screen. The folder is declared before startup_, so it is removed after the program that uses the
// file is gone.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A folder name with a blank, as the racer's data folder has.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Brenholm Racing/Dravlin")));
        path_ = dir_.filePath(QStringLiteral("Brenholm Racing/Dravlin/drvldbse.mdb"));
        store::Database::create(ui::toPath(path_));
        // Capturing begins before the program starts, so a message raised during the start is also
        // there for a test that expects none.
        ui::captureMessages(true);
        startup_ = std::make_unique<app::Startup>([this] { return path_; }, 20);
        // The spy has to exist before start(), or a sheet shown at once would go uncounted and the
        // wait would run out.
        QSignalSpy shown(startup_.get(), &app::Startup::sheetShown);
        startup_->start();
        // If the sheet does not appear within five seconds, this fatal failure keeps the test body
        // from running with a null sheet_. TearDown still runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 5000));
        sheet_ = startup_->runSheet();
    }
    void TearDown() override {
        startup_.reset();
        ui::captureMessages(false);
    }

    QAction* entry(const char* name) const {
        return sheet_->findChild<QAction*>(QString::fromLatin1(name));
    }
    QWidget* aboutWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmAbout") && w->isVisible())
                return w;
        return nullptr;
    }
    // Hidden windows count too, unlike in aboutWindow, so a second window that was made but not
    // shown, or one closed without being deleted, is noticed.
    int aboutWindows() const {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == QStringLiteral("frmAbout");
        return n;
    }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<app::Startup> startup_;
    sheet::RunSheet* sheet_ = nullptr;
};

TEST_F(AboutTest, StandsAfterHelpOnTheMenuBarAndHelpStaysACommand) {
    const QList<QAction*> bar = sheet_->menuBar()->actions();
    QAction* help = entry("mnuhelp");
    QAction* about = entry("mnuabout");
    ASSERT_NE(help, nullptr);
    ASSERT_NE(about, nullptr);
    // The positions must be neighbours: with Help at 5, About has to be at 6. A separator between
    // them would be an action as well and would fail this.
    EXPECT_EQ(bar.indexOf(about), bar.indexOf(help) + 1);
    EXPECT_EQ(about->text(), QStringLiteral("&About"));
    EXPECT_EQ(about->menu(), nullptr) << "About is a command, not a menu";
    EXPECT_EQ(help->menu(), nullptr) << "Help stays a command";
}

TEST_F(AboutTest, ShowsVersionLicenceAndTheFullPathOfTheFileInUse) {
    entry("mnuabout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aboutWindow() != nullptr; }, 2000));
    QWidget* w = aboutWindow();
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 2.0"));
    auto* file = w->findChild<QLineEdit*>(QStringLiteral("dbfile"));
    ASSERT_NE(file, nullptr);
    // path_ is written with forward slashes, while the window shows the system's own separators,
    // backslashes on Windows.
    EXPECT_EQ(file->text(), QDir::toNativeSeparators(path_));
    EXPECT_TRUE(file->isReadOnly());

    QFile licence(QStringLiteral(DRAVLIN_LICENCE_FILE));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(licence.readAll());
    // Without this check an empty licence file would match an empty box.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("licence"))->toPlainText(), text);

    // The racer copies the path to find the file.
    QApplication::clipboard()->clear();
    // The clipboard was emptied just before, so a path left there earlier cannot pass for the
    // result of this click.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("copypath")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QDir::toNativeSeparators(path_));

    EXPECT_EQ(ui::helpTopic(file), QStringLiteral("databases#data-file"));
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(AboutTest, OneWindowAtATimeUnloadedWhenClosed) {
    entry("mnuabout")->trigger();
    // The second trigger comes before any wait, so the entry must cope with a window that may
    // still be opening.
    entry("mnuabout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aboutWindow() != nullptr; }, 2000));
    EXPECT_EQ(aboutWindows(), 1);
    // A QPointer turns null when its object is deleted. The wait after the click keeps events
    // running, which a deletion put off until the event loop needs.
    QPointer<QWidget> w = aboutWindow();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdclose")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000)) << "deleted on close";
    EXPECT_TRUE(sheet_->isVisible());

    // Opening once more shows that the entry does not hold on to the deleted window.
    entry("mnuabout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aboutWindow() != nullptr; }, 2000));
    EXPECT_EQ(aboutWindows(), 1);
}

TEST(Version, TheProgramAnswersWithoutAWindowSystem) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these variables gone the child process is given no display or platform plugin to use,
    // so on a system that relies on them it has to answer before it needs a window.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    // Text mode: a line ends as the system ends it ("\r\n" on Windows), read as "\n".
    p.start(QStringLiteral(DRAVLIN_EXE), {QStringLiteral("--version")},
            QIODevice::ReadOnly | QIODevice::Text);
    // This is false when the program cannot be started as well as when it takes over ten seconds.
    // The exit status is looked at before the code, since the code means nothing after a crash.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("dravlin %1\n").arg(app::versionText()));
    // The comparison above only shows that the program and this test agree; this one pins the
    // version itself.
    EXPECT_EQ(app::versionText(), QStringLiteral("2.0"));
}

} // namespace
