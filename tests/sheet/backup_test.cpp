// Back-up through Form10 and Form6, and restore through the File menu, on temporary
// files checked with plain SQL.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include <sqlite3.h>

#include "fixture.h"
#include "sheet/backup.h"
#include "sheet/backupdrives.h"
#include "store/paths.h"
#include "store/testaccess.h"
#include "tests/store/faultvfs.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/paths.h"
#include "ui/stepprogress.h"
#include "watchdog.h"

namespace sheettest {
namespace {

namespace fs = std::filesystem;
using ui::MessageIcon;
using ui::ShownMessage;

// The tests compare the program's messages whole, together with their icon, so a change of wording
// or of icon in the program has to be followed here.
const QString kSuccess = QStringLiteral("Files backed up successfully");
const QString kNotValid = QStringLiteral("The Disk or Drive is not Valid.");
const QString kRestored = QStringLiteral("Files restored successfully");

// Statements on a file of the test's own making, outside the store.
void execOn(const QString& path, const char* statements) {
    // sqlite3_open makes the file if it is not there, which is how the restore test gets another
    // program's file out of nothing. Several statements may be passed at once, separated by
    // semicolons. A failed open ends this helper, not the test that called it.
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(c, statements, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(c);
}

// Byte comparison is the strict proof that a refusal left the live file alone: even a rewrite with
// the same records could show. A file that cannot be opened gives an empty array, just as an empty
// file does.
QByteArray bytesOf(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A run sheet on a temporary database, with a plain folder standing for the stick. A test either
// drives the windows through backUp() or writes the copy directly with backUpTo(), then compares
// the copy or the live file with a snapshot taken earlier.
class BackupWindowTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        stick_ = dir_.filePath(QStringLiteral("stick"));
        QDir().mkpath(stick_);
        // Just the path where the back-up is expected: nothing is there until a test makes a copy,
        // so its absence shows that none was made.
        copy_ = store::utf8Path(ui::toPath(stick_) / "drvldbse.mdb");
    }

    void openSheet() {
        // The sheet comes up on run 5 of Runs, the last of its five, so a later move to run 1 can
        // be seen. The tuner row inserted below gives the comparisons a record outside the run
        // tables.
        open({{"Runs", sampleRuns(5), 0.05f, 0.3f}, {"Second", sampleRuns(2), 0.04f, 0.25f}});
        store::rawExec(*db_,
                       "INSERT INTO tstuner (dbname, run, quarter) VALUES ('Runs', '2', '10.52')");
    }

    // The folder last backed up to is kept in the settings: this test's own.
    TestSettings settings_;

    // Looked up afresh at each call, so it gives null once the window is deleted; dir1() goes
    // through it and therefore needs Form10 open.
    sheet::BackupFolderDialog* form10() const {
        return sheet_->findChild<sheet::BackupFolderDialog*>(QStringLiteral("Form10"));
    }
    sheet::FolderList* dir1() const {
        return form10()->findChild<sheet::FolderList*>(QStringLiteral("Dir1"));
    }

    // The back-up key, `folder` opened in Dir1, OK; `duringForm6` runs while Form6 is
    // up (by default it is left to its timer). Returns once Form10 has closed.
    void backUp(const QString& folder, std::function<void(QWidget*)> duringForm6 = {}) {
        trigger("backup");
        // Form10 may be deleted while the events below are handled. The guarded pointer turns null
        // then, where a plain one would dangle in the wait at the end.
        QPointer<QWidget> f10 = form10();
        ASSERT_FALSE(f10.isNull());
        ASSERT_TRUE(dir1()->setPath(folder));
        // Has to be in place before OK is clicked, since that click is what brings Form6 up.
        onNextModal([this, duringForm6](QWidget* form6) {
            EXPECT_EQ(form6->objectName(), "Form6");
            // The checks inside this callback prove nothing if it never runs, so tests that rely
            // on them look at this flag afterwards. It is not reset between two back-ups of one
            // test.
            form6Seen_ = true;
            if (duringForm6)
                duringForm6(form6);
        });
        QTest::mouseClick(f10->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        // Hidden or deleted both count as closed. The five seconds leave room for Form6's one
        // second and the copy itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f10.isNull() || !f10->isVisible(); }, 5000));
    }

    // The records of every table of a file, in stored order.
    static std::vector<Row> everything(const std::string& path) {
        // Compares files by content, where the bytes of a good copy may differ: first the schema
        // entry, then, for a table, its records with their rowids. Indexes and other entries count
        // by their definition alone.
        std::vector<Row> all;
        for (const auto& t :
             query(path, "SELECT type, name, sql FROM sqlite_schema ORDER BY rowid")) {
            all.push_back(t);
            if (*t[0] != "table")
                continue;
            // Quotes the table name as an SQL identifier, doubling any quote within it: a table
            // named a"b is read as "a""b". The closing quote is added with the rest of the
            // statement.
            std::string q = "\"";
            for (char c : *t[1])
                q += c == '"' ? std::string("\"\"") : std::string(1, c);
            for (auto& r : query(path, "SELECT rowid, * FROM " + q + "\" ORDER BY rowid"))
                all.push_back(r);
        }
        return all;
    }

    // Taking the messages also empties the list, so each check sees just what was shown since the
    // one before. A test that skips a check finds the older messages in its next one.
    static std::vector<ShownMessage> messages() {
        const auto list = ui::takeCapturedMessages();
        return {list.begin(), list.end()};
    }

    // What must stay the same when a back-up moves the sheet from run 5 to run 1: the database's
    // name, its number of records and its constants. The run number is left out for that reason.
    std::vector<QString> shown() const {
        return {text("dbname"), text("recordcounter"), QString::number(sheet_->tsRatioConstant()),
                QString::number(sheet_->predExponentConstant())};
    }

    ModalWatchdog watchdog_;
    QString stick_;
    std::string copy_;
    bool form6Seen_ = false;
};

TEST_F(BackupWindowTest, Form10StartsAtHomeAndCancelCopiesNothing) {
    openSheet();
    trigger("backup");
    auto* f = form10();
    ASSERT_NE(f, nullptr);
    // Not modal, because the run sheet has to stay usable while the folder is being chosen; going
    // into EDIT further down relies on it.
    EXPECT_FALSE(f->isModal());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Select Drive & Folder");
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(ui::helpTopic(f), "backup");
    EXPECT_EQ(dir1()->path(), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(QDir::fromNativeSeparators(
                  f->findChild<QComboBox*>(QStringLiteral("Drive1"))->currentText()),
              QDir::cleanPath(QDir::homePath()));
    // The key again brings the same window forward.
    trigger("backup");
    EXPECT_EQ(sheet_->findChildren<sheet::BackupFolderDialog*>().size(), 1);
    // The run sheet stays usable beside it.
    trigger("edit");
    EXPECT_EQ(text("status"), "EDIT");
    click("canceledits");
    QPointer<QWidget> gone = f;
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    // Cancel must delete the window, not just hide it. The deletion may wait for the event loop,
    // hence the wait instead of a check at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 2000));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy_)));
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
}

TEST_F(BackupWindowTest, CopyAfterOneSecondThenTheFirstRecordShown) {
    openSheet();
    ASSERT_EQ(text("run"), "5");
    const auto before = shown();
    // Runs while the second is still counting, so the timer can be seen active. By the time
    // backUp() returns, Form6 has done its work.
    backUp(stick_, [](QWidget* form6) {
        EXPECT_EQ(form6->windowTitle(), "Back-Up");
        EXPECT_EQ(ui::helpTopic(form6), "backup");
        auto* timer = form6->findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 1000);
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
    });
    EXPECT_TRUE(form6Seen_);
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
    EXPECT_EQ(everything(copy_), everything(dbPath()));
    EXPECT_EQ(query(copy_, "PRAGMA quick_check"), (std::vector<Row>{{"ok"}}));
    // A finished back-up in VIEW binds the sheet again, which puts it on the first record; the
    // figures that do not depend on the record stay as they were.
    EXPECT_EQ(text("run"), "1");
    EXPECT_EQ(shown(), before);
    // A second back-up to the same folder replaces the first.
    store::rawExec(*db_, "UPDATE \"Runs\" SET quarter = '9.99' WHERE run = 4");
    // The change to run 4 is made directly in the live database, so finding 9.99 in the copy
    // proves that the older file was replaced and not kept.
    backUp(stick_);
    EXPECT_EQ(query(copy_, "SELECT quarter FROM \"Runs\" WHERE run = 4"),
              (std::vector<Row>{{"9.99"}}));
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
}

TEST_F(BackupWindowTest, ClosingForm6BeforeItsSecondLeavesNoCopy) {
    openSheet();
    backUp(stick_, [](QWidget* form6) { form6->close(); });
    EXPECT_TRUE(form6Seen_);
    // Counted from after Form6 closed, so a timer of 1000 ms left running would have fired within
    // these 1200 ms and its copy would be found.
    QTest::qWait(1200); // past the second the copy would have taken
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy_)));
    EXPECT_EQ(form10(), nullptr);
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
    // Still run 5: without a copy the sheet is not bound again, unlike after a back-up that was
    // carried out or failed.
    EXPECT_EQ(text("run"), "5");
}

TEST_F(BackupWindowTest, FailedCopiesSayWhyAndLeaveTheFile) {
    openSheet();
    const QByteArray live = bytesOf(dbPath());
    // The folder disappears (a stick pulled out) between the choice and the copy.
    backUp(stick_, [this](QWidget*) { QDir(stick_).removeRecursively(); });
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kNotValid, MessageIcon::Warning}}));
    // The failed copy must not create the missing folder again.
    EXPECT_FALSE(QFile::exists(stick_));
    EXPECT_EQ(text("run"), "1"); // bound again all the same
    // The folder of the database file itself.
    backUp(dir_.path());
    EXPECT_EQ(messages(),
              (std::vector<ShownMessage>{{QStringLiteral("The back-up cannot be made in the "
                                                         "folder of the database file itself. "
                                                         "Choose another folder."),
                                          MessageIcon::Warning}}));
    // One comparison at the end covers both refusals, the second of which aimed at the live file's
    // own folder.
    EXPECT_EQ(bytesOf(dbPath()), live);
}

TEST_F(BackupWindowTest, Dir1OpensWhatIsActivatedAndDrive1FallsBackSilently) {
    openSheet();
    QDir(stick_).mkdir(QStringLiteral("inner"));
    // Built directly, not through the back-up key, so that the test can give its own drives: entry
    // 0 is the root, which is there, and entry 1 a folder that does not exist.
    sheet::BackupFolderDialog form(sheet_->session(), sheet_.get(),
                                   {QDir::rootPath(), dir_.filePath(QStringLiteral("no disk"))});
    auto* dir = form.findChild<sheet::FolderList*>(QStringLiteral("Dir1"));
    auto* drive = form.findChild<QComboBox*>(QStringLiteral("Drive1"));
    ASSERT_TRUE(dir->setPath(stick_));
    QTreeWidgetItem* inner = nullptr;
    for (auto* it : dir->findItems(QStringLiteral("inner"), Qt::MatchExactly | Qt::MatchRecursive))
        inner = it;
    ASSERT_NE(inner, nullptr);
    // Highlighted is not opened.
    dir->setCurrentItem(inner);
    EXPECT_EQ(dir->path(), stick_);
    // Emitted by hand because the gesture that activates an item, a single or a double click,
    // depends on the desktop's settings.
    emit dir->itemActivated(inner, 0);
    EXPECT_EQ(dir->path(), QDir(stick_).filePath(QStringLiteral("inner")));
    // A folder that cannot be read is not opened.
    EXPECT_FALSE(dir->setPath(dir_.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(dir->path(), QDir(stick_).filePath(QStringLiteral("inner")));
    // A drive with no disk: back on the folder list's drive, no message.
    drive->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test sends it itself.
    emit drive->activated(1);
    EXPECT_EQ(drive->currentIndex(), 0);
    EXPECT_EQ(dir->path(), QDir(stick_).filePath(QStringLiteral("inner")));
    // The drive that is there opens its root.
    emit drive->activated(0);
    EXPECT_EQ(dir->path(), QDir::cleanPath(QDir::rootPath()));
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
}

// An edit or a new run in progress is neither copied, stored nor lost by a back-up.
TEST_F(BackupWindowTest, InEditAndAddTheCopyIsCommittedAndTheSheetIsLeftAlone) {
    openSheet();
    // Taken before the edit starts, as it is what the copy must hold while changes are still open.
    const auto committed = everything(dbPath());
    trigger("edit");
    // Puts the edit in two states at once: 8.76 for run 4 is already written in the open
    // transaction, while 8.55 for run 5 is just typed in its field. Neither may reach the copy,
    // and both must survive the back-up.
    click("navprev");
    type("quarter", QStringLiteral("8.76"));
    click("navnext"); // the change to run 4 is now in the edit transaction
    type("quarter", QStringLiteral("8.55"));
    backUp(stick_);
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
    EXPECT_EQ(everything(copy_), committed);
    EXPECT_EQ(text("status"), "EDIT");
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("quarter"), "8.55");
    // Saving after the back-up shows that the transaction was still open: both 8.76 and 8.55
    // arrive in the file.
    click("updatebutt");
    EXPECT_EQ(sql("SELECT quarter FROM \"Runs\" WHERE run IN (4, 5) ORDER BY run"),
              (std::vector<Row>{{"8.76"}, {"8.55"}}));

    trigger("add");
    type("quarter", QStringLiteral("9.1"));
    // A new snapshot is needed, since the edit saved above has changed the file and the first one
    // no longer matches it.
    const auto beforeAdd = everything(dbPath());
    backUp(stick_);
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
    EXPECT_EQ(everything(copy_), beforeAdd);
    EXPECT_EQ(text("status"), "ADD");
    EXPECT_EQ(text("quarter"), "9.1");
    click("updatebutt");
    click("quitbutt");
    // The highest rowid is the record added last: run 6 after the five of the sample, with the
    // time typed before the back-up.
    EXPECT_EQ(sql("SELECT run, quarter FROM \"Runs\" ORDER BY rowid DESC LIMIT 1"),
              (std::vector<Row>{{"6", "9.1"}}));
}

// --- Restore ------------------------------------------------------------------------

TEST_F(BackupWindowTest, RestoreRoundTripGivesBackTheBackedUpRuns) {
    openSheet();
    // Written by the store itself, without Form10 and Form6, so this test depends on the restore
    // alone.
    db_->backUpTo(fs::path(copy_));
    const auto saved = everything(dbPath());
    // Damages the data in several ways, so that a restore of just some tables would be noticed:
    // records deleted, the tuner emptied, times changed and, below, one run database added and
    // another removed.
    store::rawExec(*db_, "DELETE FROM \"Second\"; DELETE FROM tstuner; "
                         "UPDATE \"Runs\" SET quarter = '1.11'");
    db_->createRunDatabase("Later", 0, 0.2f);
    db_->deleteRunDatabase("Second");
    // The databases were changed behind the sheet's back, so its menu has to be brought up to date
    // before it can be bound to the new one. Being on Later matters: the back-up does not hold it,
    // so the restore must take the sheet elsewhere.
    sheet_->rebuildDatabaseMenu();
    sheet_->bindRunDatabase(QStringLiteral("Later"));
    // Created after the set-up changes, so that the restore's own signal is the one counted.
    QSignalSpy changed(sheet_.get(), &sheet::RunSheet::runDatabasesChanged);

    // The path and the answer must be waiting before the menu entry is triggered, as the chooser
    // and the question come up while it runs.
    ui::setNextPath(QString::fromStdString(copy_));
    ui::setNextAnswer(ui::Answer::Yes);
    trigger("mnurestore");
    const auto asked = ui::takeChooserRequests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, "Restore from Back-Up");
    // In the system's short form, as every date the program shows.
    const QString when = QLocale().toString(QFileInfo(QString::fromStdString(copy_)).lastModified(),
                                            QLocale::ShortFormat);
    EXPECT_EQ(messages(),
              (std::vector<ShownMessage>{
                  {QStringLiteral("Restore the back-up %1, made on %2?\n\nEvery run database "
                                  "and both tuners are replaced by the back-up's; what they hold "
                                  "now is lost.")
                       .arg(QDir::toNativeSeparators(QString::fromStdString(copy_)), when),
                   MessageIcon::Question},
                  {kRestored, MessageIcon::Plain}}));
    EXPECT_EQ(everything(dbPath()), saved);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(text("dbname"), "Runs");
    EXPECT_EQ(text("recordcounter"), "5");
    // A restore leaves the sheet on the last run, not on the first as a back-up does.
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("quarter"), "10.55");
    EXPECT_FLOAT_EQ(sheet_->tsRatioConstant(), 0.05f);
    EXPECT_TRUE(action("mnudb(1)")->isVisible());
    EXPECT_EQ(action("mnudb(1)")->text(), "Second");
    EXPECT_FALSE(action("mnudb(2)")->isVisible());
    // The sheet works on the restored file: an edit is saved into it.
    trigger("edit");
    type("quarter", QStringLiteral("10.01"));
    click("updatebutt");
    EXPECT_EQ(sql("SELECT quarter FROM \"Runs\" WHERE run = 5")[0][0], "10.01");
}

TEST_F(BackupWindowTest, RefusedRestoresLeaveTheFileByteIdentical) {
    openSheet();
    db_->backUpTo(fs::path(copy_));
    const QByteArray live = bytesOf(dbPath());
    const QString notRestored =
        QStringLiteral("\nThe back-up was not restored; nothing was changed.");

    // Outside VIEW: refused before anything is asked.
    const QString onlyView =
        QStringLiteral("A back-up can be restored only in VIEW mode. Save or cancel the runs "
                       "being edited or added, or return from the query, first.");
    // Each mode comes with the button that leads out of it. The sheet has to be back in VIEW
    // before the next pass, or a later refusal would be due to the wrong mode.
    for (auto [mode, back] : {std::pair{"edit", "canceledits"}, std::pair{"add", "quitbutt"},
                              std::pair{"query", "retbutt"}}) {
        SCOPED_TRACE(mode);
        trigger(mode);
        trigger("mnurestore");
        EXPECT_EQ(messages(), (std::vector<ShownMessage>{{onlyView, MessageIcon::Warning}}));
        EXPECT_TRUE(ui::takeChooserRequests().isEmpty());
        click(back);
        ASSERT_EQ(text("status"), "VIEW");
    }
    EXPECT_EQ(bytesOf(dbPath()), live);

    // Files that are no back-up of ours, or the file in use.
    const QString other = dir_.filePath(QStringLiteral("other.mdb"));
    // `make` writes the unsuitable file under the name `other`, and `startsWith` is how the
    // refusal must begin.
    struct Case {
        const char* what;
        std::function<void()> make;
        QString startsWith;
    };
    const std::vector<Case> cases = {
        {"not SQLite",
         [&] {
             QFile f(other);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(2048, 'j'));
         },
         QStringLiteral("The database file")},
        {"another program's",
         [&] { execOn(other, "PRAGMA application_id = 7; CREATE TABLE notes (x)"); },
         QStringLiteral("The database file")},
        {"no run database",
         [&] {
             // Starts from a good back-up and drops its two run tables, so the file is still one
             // of the program's but holds no runs. The database object closes it at the end of
             // this block, before the restore opens it.
             QFile::copy(QString::fromStdString(copy_), other);
             auto d = store::Database::open(ui::toPath(other));
             store::rawExec(*d, "DROP TABLE \"Runs\"; DROP TABLE \"Second\"");
         },
         QStringLiteral("The database file")},
        {"the file in use",
         [&] {
             // A second name for the live file: a symbolic link, or where making one
             // takes rights a racer lacks (Windows) a hard link.
             std::error_code ec;
             // With an error code this call reports failure without throwing, which leaves the way
             // open for the hard link. Either link gives the live file a second path, so comparing
             // the names would not reveal it as the file in use.
             std::filesystem::create_symlink(ui::toPath(QString::fromStdString(dbPath())),
                                             ui::toPath(other), ec);
             if (ec)
                 std::filesystem::create_hard_link(ui::toPath(QString::fromStdString(dbPath())),
                                                   ui::toPath(other));
         },
         QDir::toNativeSeparators(other)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::copy() does not overwrite and a link cannot be made over an existing name, so
        // each case needs the name free. Where `other` is a link, this removes the link and leaves
        // the live file.
        QFile::remove(other);
        c.make();
        ui::setNextPath(other);
        trigger("mnurestore");
        const auto shownNow = messages();
        // Questions are captured as messages too, so a single one with the warning icon means the
        // racer was refused without being asked.
        ASSERT_EQ(shownNow.size(), 1u); // no question asked
        EXPECT_EQ(shownNow[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(shownNow[0].text.startsWith(c.startsWith)) << shownNow[0].text.toStdString();
        EXPECT_TRUE(shownNow[0].text.endsWith(notRestored) ||
                    shownNow[0].text.endsWith(QStringLiteral("Nothing was changed.")))
            << shownNow[0].text.toStdString();
        EXPECT_EQ(bytesOf(dbPath()), live);
    }

    // A good back-up, but the racer says No, or cancels the chooser.
    ui::setNextPath(QString::fromStdString(copy_));
    ui::setNextAnswer(ui::Answer::No);
    trigger("mnurestore");
    // An empty path stands for a chooser that was cancelled.
    ui::setNextPath(QString());
    trigger("mnurestore");
    const auto last = messages();
    // One message from two attempts: the question answered No. The cancelled chooser must end the
    // restore before a question is put.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].icon, MessageIcon::Question);
    EXPECT_EQ(bytesOf(dbPath()), live);
    EXPECT_EQ(text("dbname"), "Runs");
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(dbPath())).path())
                  .entryList({"*.restore*"}, QDir::Files),
              QStringList{})
        << "the checked copy goes with the No";
}

TEST_F(BackupWindowTest, DiskFaultsAreNamedAndLeaveNothingInTheFolder) {
    openSheet();
    const QByteArray live = bytesOf(dbPath());
    using Kind = storetest::DiskFault::Kind;
    // A full disk is named as such; the other two faults differ in where they strike but share one
    // wording.
    for (const auto& [kind, said] :
         {std::pair{Kind::Full, QStringLiteral("the disk is full")},
          std::pair{Kind::WriteError, QStringLiteral("the disk reported an error")},
          std::pair{Kind::SyncError, QStringLiteral("the disk reported an error")}}) {
        SCOPED_TRACE(said.toStdString());
        storetest::DiskFault fault(kind);
        fault.arm(stick_.toStdString());
        backUp(stick_);
        fault.disarm();
        EXPECT_EQ(messages(), (std::vector<ShownMessage>{
                                  {QStringLiteral("The back-up could not be made: %1.").arg(said),
                                   MessageIcon::Warning}}));
        // The copy that broke off must be cleared away, or the racer might later take a partial
        // file for a back-up.
        EXPECT_TRUE(QDir(stick_).isEmpty()) << QDir(stick_).entryList().join(' ').toStdString();
        EXPECT_EQ(bytesOf(dbPath()), live);
    }
    // The fault gone, the back-up is made.
    backUp(stick_);
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
    // Exactly one file: no temporary file or journal may stay beside the finished copy.
    EXPECT_EQ(QDir(stick_).entryList(QDir::Files), QStringList{"drvldbse.mdb"});
}

// A back-up whose run table lacks a field is refused before the question, naming the
// run database and the field: the live file stays as it was.
TEST_F(BackupWindowTest, RestoreRefusesARunTableLackingAField) {
    openSheet();
    db_->backUpTo(fs::path(copy_));
    // Done with plain SQL after the back-up was written, so the file is a sound database of the
    // program's that lacks just this field in its second run table.
    execOn(QString::fromStdString(copy_), "ALTER TABLE \"Second\" DROP COLUMN quarter");
    const QByteArray live = bytesOf(dbPath());
    ui::setNextPath(QString::fromStdString(copy_));
    trigger("mnurestore");
    EXPECT_EQ(messages(),
              (std::vector<ShownMessage>{
                  {QStringLiteral("The database file '%1' cannot be used. The run database "
                                  "'Second' is damaged: it has no field 'quarter'. It was left "
                                  "unchanged.\nThe back-up was not restored; nothing was "
                                  "changed.")
                       .arg(QString::fromStdString(copy_)),
                   MessageIcon::Warning}}));
    EXPECT_EQ(bytesOf(dbPath()), live);
    EXPECT_EQ(text("dbname"), "Runs");
}

// Drive1 lists the roots, the home folder and each medium mounted in the places the
// desktop mounts them; a medium not mounted now (or a place not there) is not listed.
TEST(BackupDrives, RootsHomeAndMountedMedia) {
    QTemporaryDir d;
    const QString home = d.filePath(QStringLiteral("home/racer"));
    const QString media = d.filePath(QStringLiteral("media/racer"));
    const QString mnt = d.filePath(QStringLiteral("mnt"));
    for (const QString& p : {home, media + QStringLiteral("/STICK"),
                             media + QStringLiteral("/card"), mnt + QStringLiteral("/usb0")})
        QDir().mkpath(p);
    // The middle place does not exist and must add nothing. Expected are the root, the home folder
    // and then the media in the order of the places given; within one place they are sorted
    // without regard to case, card before STICK.
    const QStringList drives = sheet::backupDrives(
        {QDir::rootPath()}, home, {media, d.filePath(QStringLiteral("run/media/racer")), mnt});
    const QStringList expected = {QDir::cleanPath(QDir::rootPath()), home,
                                  media + QStringLiteral("/card"), media + QStringLiteral("/STICK"),
                                  mnt + QStringLiteral("/usb0")};
    EXPECT_EQ(drives, expected);
    // The drive a folder lies on is the nearest that holds it.
    EXPECT_EQ(sheet::driveHolding(drives, home + QStringLiteral("/backups")), 1);
    // The root holds this folder as well, but entry 3 is the longer match and wins.
    EXPECT_EQ(sheet::driveHolding(drives, media + QStringLiteral("/STICK/runs")), 3);
    // STICKY begins with the letters of STICK but is another folder, so whole path parts must be
    // compared; what remains is the root, entry 0.
    EXPECT_EQ(sheet::driveHolding(drives, media + QStringLiteral("/STICKY")), 0);
    EXPECT_EQ(sheet::driveHolding(drives, mnt + QStringLiteral("/usb0")), 4);
}

TEST_F(BackupWindowTest, Form10StartsAtTheFolderLastBackedUpTo) {
    openSheet();
    backUp(stick_);
    trigger("backup");
    ASSERT_NE(form10(), nullptr);
    EXPECT_EQ(dir1()->path(), QDir::cleanPath(stick_));
    form10()->close();
    // Closing leaves the deletion to the event loop, which does not run between these lines.
    // Delivering it here makes sure the next back-up key builds a new window, which chooses its
    // starting folder afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gone since: the home folder again.
    QDir(stick_).removeRecursively();
    trigger("backup");
    ASSERT_NE(form10(), nullptr);
    EXPECT_EQ(dir1()->path(), QDir::cleanPath(QDir::homePath()));
    form10()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Notes the windows and widgets shown, and the paints each gets, while it lives.
class PaintWatch : public QObject {
public:
    // A filter on the application sees the events of all widgets in its thread, including windows
    // that do not exist yet when the watch starts.
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;
    std::map<QString, int> paints;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Widgets without an object name cannot be told apart in the lists, so they are passed
        // over.
        if (!o->isWidgetType() || o->objectName().isEmpty())
            return false;
        if (e->type() == QEvent::Show)
            shown << o->objectName();
        if (e->type() == QEvent::Paint)
            ++paints[o->objectName()];
        // The watch just looks on: returning true would stop the event, and the widget would
        // neither show nor paint.
        return false;
    }
};

// A long back-up or restore shows a bar and keeps painting (here every step counts as
// long); a short one shows none.
TEST_F(BackupWindowTest, LongBackUpAndRestoreShowProgress) {
    openSheet();
    // With 0 ms any step is already long enough for the bar; with 60000 ms none here comes near
    // it.
    for (const int showAfter : {0, 60000}) {
        SCOPED_TRACE(showAfter);
        ui::StepProgress::setShowAfterMs(showAfter);
        {
            PaintWatch watch;
            backUp(stick_);
            EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kSuccess, MessageIcon::Plain}}));
            EXPECT_EQ(watch.shown.contains("ProgressBar1"), showAfter == 0);
            // Being shown is not enough: a bar that got no paint while the work ran would stay
            // blank to the racer.
            if (showAfter == 0) {
                EXPECT_GT(watch.paints["ProgressBar1"], 0);
            }
        }
        {
            // A second watch, so that what Form6 showed during the back-up does not count for the
            // restore, whose bar has another name.
            PaintWatch watch;
            ui::setNextPath(QString::fromStdString(copy_));
            ui::setNextAnswer(ui::Answer::Yes);
            trigger("mnurestore");
            ui::takeChooserRequests();
            // The question comes first in the list, so the result is looked for at its end.
            EXPECT_EQ(messages().back(), (ShownMessage{kRestored, MessageIcon::Plain}));
            EXPECT_EQ(watch.shown.contains("progress"), showAfter == 0);
            EXPECT_EQ(sheet_->findChild<QWidget*>("progress"), nullptr) << "gone when done";
        }
    }
    // The threshold is shared by the whole program, so it must not stay at 60000 for tests that
    // run later in the same process.
    ui::StepProgress::setShowAfterMs(500);
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(dbPath())).path())
                  .entryList({"*.restore*"}, QDir::Files),
              QStringList{})
        << "the checked copy took the file's place";
}

} // namespace
} // namespace sheettest
