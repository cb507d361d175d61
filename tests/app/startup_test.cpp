// Start-up: the splash alone, then (and only then) the database file and the run
// sheet; a file that cannot be used ends the program with its message and is left
// as it was; Exit and the close box end the program.
#include "app/helpfilter.h"
#include "app/helpwindow.h"
#include "app/splash.h"
#include "app/startup.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/paths.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "tests/foldernames.h"
#include "tests/print.h"

namespace {

// Runs app::Startup inside the test process, on a database path in a temporary folder and with
// messages captured instead of shown. The usual path is the fixture's run(): it starts the
// program, lets the event loop turn until either sheetShown or finished is emitted, and the test
// then reads the windows, the captured messages and the file. Tests that must look between start()
// and the end of the splash, or set something before start(), build the Startup themselves. Taking
// the captured messages empties the list, so a second take tells only of what came after the
// first. The short splash time keeps these waits brief.
constexpr int kShortSplashMs = 40;

// Watches every window that shows, noting the order and whether the splash and the
// run sheet were ever on screen together.
class WindowWatch : public QObject {
public:
    // An application-wide filter sees the events of all widgets, so a watch made before start()
    // misses no window; one made later would lose the splash from its list.
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    QStringList shown;
    bool together = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Child widgets get Show events too; isWindow() keeps them out of the list, which would
        // otherwise fill with labels and fields.
        if (e->type() == QEvent::Show && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            shown << o->objectName();
            bool splash = false, sheet = false;
            // Looked at on showing, because that is when an overlap would begin: the window being
            // shown already counts as visible when its Show event arrives, so a sheet shown over a
            // standing splash sets both flags.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                splash |= w->objectName() == QStringLiteral("frmSplash");
                sheet |= w->objectName() == QStringLiteral("Form1");
            }
            together |= splash && sheet;
        }
        // Returning false passes the event on, so watching does not change what the windows do.
        return false;
    }
};

// A file that cannot be opened gives an empty array, while a file of no bytes gives a 32-byte
// digest. Deleting the empty file of the bad-file cases would therefore still show as a change.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The order of the members matters. They are destroyed from the last to the first: the spies, then
// the Startup they listen to, and the temporary folder at the end, when the Startup no longer
// needs the file in it.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("drvldbse.mdb"));
        ui::captureMessages(true);
    }
    void TearDown() override { ui::captureMessages(false); }

    // Starts the program on the test's file and waits until it settles: the sheet
    // shown or the program told to end.
    void run() {
        // The path is asked for through a callback that reads path_ when called, so a test may
        // point path_ elsewhere between two runs. New spies come with the new Startup, and their
        // counts begin again at zero.
        startup_ = std::make_unique<app::Startup>([this] { return path_; }, kShortSplashMs);
        finished_ = std::make_unique<QSignalSpy>(startup_.get(), &app::Startup::finished);
        shownSpy_ = std::make_unique<QSignalSpy>(startup_.get(), &app::Startup::sheetShown);
        // The spies are attached before this call, so a start that finishes at once is still
        // counted.
        startup_->start();
        // Either signal ends the wait, so a refused file does not cost the whole 5 seconds. A
        // failed ASSERT here leaves only run(), not the test that called it, which is why the
        // callers check the counts again.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shownSpy_->count() > 0 || finished_->count() > 0; }, 5000));
    }

    void makeGoodFile() { store::Database::create(ui::toPath(path_)); }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<app::Startup> startup_;
    std::unique_ptr<QSignalSpy> finished_;
    std::unique_ptr<QSignalSpy> shownSpy_;
};

TEST_F(StartupTest, SplashStandsAloneThenGivesWayToTheSheet) {
    makeGoodFile();
    WindowWatch watch;
    // The application's icon is global and an earlier test in the same process may have set it.
    // Without clearing it, the check below that it is still null would depend on the order of the
    // tests.
    QGuiApplication::setWindowIcon(QIcon());
    startup_ = std::make_unique<app::Startup>([this] { return path_; }, kShortSplashMs);
    QSignalSpy shown(startup_.get(), &app::Startup::sheetShown);
    startup_->start();
    // The splash and the sheet bring their own icons; the program's (for dialogs and
    // messages) comes after them.
    EXPECT_FALSE(startup_->splash()->windowIcon().isNull());
    // Nothing turns the event loop between start() and the wait further down, so the splash timer
    // cannot fire in between and these checks do not race against its 40 ms.
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());

    ASSERT_NE(startup_->splash(), nullptr);
    EXPECT_TRUE(startup_->splash()->isVisible());
    EXPECT_EQ(startup_->runSheet(), nullptr);
    EXPECT_EQ(startup_->database(), nullptr) << "nothing is done before the splash has stood";

    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 5000));
    EXPECT_EQ(startup_->splash(), nullptr) << "the splash is deleted, not just hidden";
    ASSERT_NE(startup_->runSheet(), nullptr);
    EXPECT_TRUE(startup_->runSheet()->isVisible());
    EXPECT_EQ(startup_->runSheet()->findChild<QLabel*>(QStringLiteral("status"))->text(),
              QStringLiteral("VIEW"));
    // The whole list is compared, so an extra window, such as a message box between the two, fails
    // as surely as a wrong order.
    EXPECT_EQ(watch.shown, (QStringList{QStringLiteral("frmSplash"), QStringLiteral("Form1")}));
    EXPECT_FALSE(watch.together);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << "an existing file is opened silently";
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull()) << "dialogs show the logo";
    EXPECT_FALSE(startup_->runSheet()->windowIcon().isNull());
}

TEST_F(StartupTest, FirstStartMakesTheFileAndSaysWhereOnce) {
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    EXPECT_TRUE(QFile::exists(path_));
    const auto messages = ui::takeCapturedMessages();
    // Comparing whole lists checks the number of messages, the wording and the icon together; a
    // second message would fail as well.
    EXPECT_EQ(messages, (QList<ui::ShownMessage>{
                            {QStringLiteral("A new database file was created at %1. It holds one "
                                            "run database, \"Runs\".")
                                 .arg(QDir::toNativeSeparators(path_)),
                             ui::MessageIcon::Plain}}));
    EXPECT_EQ(startup_->runSheet()->currentRunDatabase(), QStringLiteral("Runs"));

    // The next start finds the file: no message.
    startup_.reset();
    run();
    EXPECT_EQ(shownSpy_->count(), 1);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

// A reason the file is not where the racer may look goes before the message.
TEST_F(StartupTest, FirstStartSaysWhyTheProgramFolderWasPassedOver) {
    // The note is put straight in front of the message with nothing added between them, so it has
    // to bring its own closing space.
    const QString note = QStringLiteral("The folder /opt/x cannot be written, so ... ");
    startup_ = std::make_unique<app::Startup>([this] { return path_; }, kShortSplashMs);
    // The note must be in place before start(), which run() leaves no room for, so this test
    // builds the Startup by hand.
    startup_->setCreationNote([&] { return note; });
    QSignalSpy shown(startup_.get(), &app::Startup::sheetShown);
    startup_->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 5000));
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {note + QStringLiteral("A new database file was created at %1. It holds one "
                                         "run database, \"Runs\".")
                              .arg(QDir::toNativeSeparators(path_)),
                   ui::MessageIcon::Plain}}));
}

// A second start on the file in use: the first one's run sheet comes to the front, the
// second says which process has the file, ends, and leaves the file alone.
TEST_F(StartupTest, SecondStartOnTheFileBringsTheFirstForward) {
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    // Drops the message about the new file, so that the later take holds only what the second
    // start says.
    ui::takeCapturedMessages();
    QSignalSpy forward(startup_.get(), &app::Startup::broughtToFront);
    const QByteArray before = fileHash(path_);

    // Both starts live in this one process, so the process named in the message is the test's own.
    app::Startup second([this] { return path_; }, kShortSplashMs);
    QSignalSpy ended(&second, &app::Startup::finished);
    second.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 5000));
    EXPECT_NE(ended.at(0).at(0).toInt(), 0);
    EXPECT_EQ(second.splash(), nullptr) << "no splash for a start that goes at once";
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {QStringLiteral("Dravlin is already open on this database file (process %1).")
                       .arg(QCoreApplication::applicationPid()),
                   ui::MessageIcon::Plain}}));
    // The first start may hear of the second before or after the second has finished. The spy was
    // attached beforehand, so either order passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return forward.count() > 0; }, 5000));
    EXPECT_EQ(fileHash(path_), before);
}

// The first start in a folder whose name is not plain ASCII: the file is made in
// it, the message names it as the racer typed it, and the next start opens it.
TEST_F(StartupTest, FirstStartInFoldersOfEveryName) {
    for (const auto name : testfolders::kFolderNames) {
        SCOPED_TRACE(std::string(name));
        // The name is passed with its length, so it need not end in a zero byte, and the length
        // counts UTF-8 bytes rather than characters.
        const QString folder = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
        path_ = QDir(QDir(dir_.path()).filePath(folder)).filePath(QStringLiteral("drvldbse.mdb"));
        run();
        ASSERT_EQ(shownSpy_->count(), 1);
        EXPECT_TRUE(QFile::exists(path_));
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ui::ShownMessage>{
                      {QStringLiteral("A new database file was created at %1. It holds one "
                                      "run database, \"Runs\".")
                           .arg(QDir::toNativeSeparators(path_)),
                       ui::MessageIcon::Plain}}));
        startup_.reset();
        run();
        EXPECT_EQ(shownSpy_->count(), 1);
        EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
        // Ends the pass with no Startup left, so that path_ can move to the next folder while
        // nothing has the old file open.
        startup_.reset();
    }
}

// One file the program must refuse: how to make it and the warning expected. The `what` text is
// used unchanged as the end of the test's name, so it may hold only letters, digits and
// underscores.
struct BadFile {
    const char* what;
    std::function<void(const QString&)> make;
    const char* message; // %1: the file's path
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.what;
}

// StartupTest is already a test class, so only the parameter interface is added; deriving from
// TestWithParam as well would bring in ::testing::Test twice.
class StartupBadFile : public StartupTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(StartupBadFile, EndsWithAWarningNamingTheFileAndLeavesItAlone) {
    GetParam().make(path_);
    // Taken after the file is made and before the program sees it, so the later comparison covers
    // all that the start did.
    const QByteArray before = fileHash(path_);
    WindowWatch watch;
    run();

    ASSERT_EQ(finished_->count(), 1);
    EXPECT_NE(finished_->at(0).at(0).toInt(), 0);
    EXPECT_EQ(shownSpy_->count(), 0);
    EXPECT_EQ(startup_->runSheet(), nullptr);
    EXPECT_FALSE(watch.shown.contains(QStringLiteral("Form1")));
    const auto messages = ui::takeCapturedMessages();
    EXPECT_EQ(messages,
              (QList<ui::ShownMessage>{
                  {QString::fromUtf8(GetParam().message).arg(QDir::toNativeSeparators(path_)),
                   ui::MessageIcon::Warning}}));
    EXPECT_EQ(fileHash(path_), before) << "the file must be left as it was";
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("drvldbse.mdb")})
        << "no journal or other file left beside it";
}

// Opening for writing creates the file even when there are no bytes to write, which is how the
// empty case gets its file. It is closed on return, before the program reads it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Opens the file or creates it, so it serves both to make a foreign database and to alter one of
// the program's own. SQLite takes the path as UTF-8.
void sqliteFile(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The cases go one step further each time: not SQLite at all, no bytes, SQLite without the table
// 'tstuner', and a file of the program's own with its run database removed. The empty file needs
// its own message because SQLite would accept it as a new database.
INSTANTIATE_TEST_SUITE_P(
    Files, StartupBadFile,
    ::testing::Values(
        BadFile{"text", [](const QString& p) { writeBytes(p, "Run 1: 10.52 @ 128 mph\n"); },
                "The database file '%1' is not a SQLite database (it may be a file of another "
                "program or an older format). It was left unchanged."},
        BadFile{"empty", [](const QString& p) { writeBytes(p, QByteArray()); },
                "The database file '%1' is empty: it is not a Dravlin database. It was left "
                "unchanged."},
        BadFile{"other_sqlite",
                [](const QString& p) { sqliteFile(p, "CREATE TABLE notes(t TEXT);"); },
                "The database file '%1' is not a Dravlin database: it has no table 'tstuner'. "
                "It was left unchanged."},
        BadFile{"no_run_database",
                [](const QString& p) {
                    // Starting from a complete file and dropping only Runs leaves the table
                    // 'tstuner' in place, so the start gets past that check and stops at the
                    // absent run database.
                    store::Database::create(ui::toPath(p));
                    sqliteFile(p, "DROP TABLE Runs;");
                },
                "The database file '%1' holds no run database. It was left unchanged."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StartupTest, ExitEndsTheProgramAtOnce) {
    makeGoodFile();
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    auto* exit = startup_->runSheet()->findChild<QAction*>(QStringLiteral("mnufileexit"));
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    // There is no wait after the trigger: finished must be emitted while the menu action is still
    // being handled.
    ASSERT_EQ(finished_->count(), 1);
    EXPECT_EQ(finished_->at(0).at(0).toInt(), 0);
}

TEST_F(StartupTest, ClosingTheSheetEndsTheProgramWithoutAQuestion) {
    makeGoodFile();
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    // close() returns true only if the window accepted it, and the empty message list below shows
    // that nothing was asked on the way.
    EXPECT_TRUE(startup_->runSheet()->close());
    EXPECT_EQ(finished_->count(), 1);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(StartupTest, HelpMenuOfTheSheetOpensTheManualAtTheRunSheet) {
    makeGoodFile();
    QTemporaryDir manual;
    // Both pages are needed: an unknown topic falls back to the index, so only with a run-sheet
    // page can the test tell the right topic from the fallback.
    for (const char* topic : {"index", "run-sheet"}) {
        QFile f(QDir(manual.path()).filePath(QString::fromLatin1(topic) + QStringLiteral(".html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>page</body></html>");
    }
    app::HelpFilter help(manual.path());
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    auto* menu = startup_->runSheet()->findChild<QAction*>(QStringLiteral("mnuhelp"));
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    // The help key is posted, not handled inside the trigger, so the event loop has to turn before
    // the help window exists.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return help.helpWindow() && help.helpWindow()->isVisible() &&
                   help.helpWindow()->currentTopic() == QStringLiteral("run-sheet");
        },
        2000));
}

// The program makes the tuners beside the sheet; F1 in each tuner window opens its own
// page of the manual as written.
TEST_F(StartupTest, F1InEachTunerOpensItsPage) {
    makeGoodFile();
    app::HelpFilter help(QStringLiteral(DRAVLIN_MANUAL_SOURCE));
    run();
    ASSERT_EQ(shownSpy_->count(), 1);
    sheet::RunSheet* sheet = startup_->runSheet();
    const struct {
        const char* entry;
        const char* window;
        const char* topic;
    } tuners[] = {{"mnutstuner", "Form7", "ts-tuner"}, {"mnupredtuner", "Form8", "pred-tuner"}};
    for (const auto& t : tuners) {
        sheet->findChild<QAction*>(QString::fromLatin1(t.entry))->trigger();
        // The tuner is looked up below the sheet, so it must have the sheet as an ancestor even
        // though it is a window of its own.
        auto* window = sheet->findChild<QWidget*>(QString::fromLatin1(t.window));
        ASSERT_NE(window, nullptr) << t.window;
        ASSERT_TRUE(window->isVisible());
        ui::sendHelpKey(window);
        // The help window from the first tuner is still open in the second pass, so being visible
        // proves nothing there; the wait ends only when the topic has changed to this tuner's
        // page.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return help.helpWindow() && help.helpWindow()->isVisible() &&
                       help.helpWindow()->currentTopic() == QString::fromLatin1(t.topic);
            },
            2000))
            << t.topic;
        EXPECT_TRUE(window->close());
        // Deletions put off until later normally wait for the event loop. Sending them now lets a
        // window that deletes itself on closing go before the next tuner is opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
