// Adding, editing and deleting runs through the real window: what it shows of the
// session's work, its questions and messages, the comments window and the lane box.
// The rules on the runs themselves are the session's (recordssession_test.cpp).
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <sqlite3.h>

#include "fixture.h"
#include "store/testaccess.h"
#include "tests/store/faultvfs.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

void pressOk(QWidget* m) {
    m->findChild<QAbstractButton*>("Command1")->click();
}
void pressCancel(QWidget* m) {
    m->findChild<QAbstractButton*>("Command2")->click();
}

class RecordsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5), 0.05f, 0.25f}});
    }
    std::optional<std::string> field(int run, const std::string& f) {
        auto rows = sql("SELECT \"" + f + "\" FROM Runs WHERE run=" + std::to_string(run));
        return rows.empty() ? std::nullopt : rows[0][0];
    }
    int count() { return std::stoi(*sql("SELECT count(*) FROM Runs")[0][0]); }
    void deleteShown(bool confirm = true) {
        onNextModal(confirm ? pressOk : pressCancel);
        click("deletebutt");
    }
};

TEST_F(RecordsTest, AddShowsTheNewRunAndSaveStoresWhatWasTyped) {
    trigger("add");
    EXPECT_EQ(text("run"), "6");
    EXPECT_EQ(text("tsratio"), "0.05");
    EXPECT_EQ(text("datepick"), "2026-12-15");
    EXPECT_EQ(text("tsused"), "0");
    for (const char* empty : {"pressmb", "quarter", "hcf", "prevhcf", "combo1", "comments"})
        EXPECT_EQ(text(empty), "") << empty;
    EXPECT_EQ(text("recordcounter"), "5") << "entering ADD leaves the counter";

    type("quarter", "10.401");
    type("comments", "Good launch");
    click("updatebutt");
    EXPECT_EQ(text("run"), "7");
    EXPECT_EQ(text("quarter"), "");
    EXPECT_EQ(text("recordcounter"), "6");
    click("quitbutt");
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "6");
    EXPECT_EQ(text("recordcounter"), "6");
    EXPECT_EQ(sql("SELECT quarter, comments FROM Runs WHERE run=6")[0],
              (Row{"10.401", "Good launch"}));
}

TEST_F(RecordsTest, EditSaveKeepsAndCancelUndoes) {
    struct Case {
        const char* finish;
        const char* quarter;
    } cases[] = {{"canceledits", "10.55"}, {"updatebutt", "9.95"}};
    for (const auto& c : cases) {
        trigger("edit");
        type("quarter", "9.95");
        click(c.finish);
        EXPECT_EQ(text("status"), "VIEW") << c.finish;
        EXPECT_EQ(text("run"), "5") << c.finish << ": back to VIEW on the same run";
        EXPECT_EQ(text("quarter"), QString::fromLatin1(c.quarter)) << c.finish;
        EXPECT_EQ(field(5, "quarter"), c.quarter) << c.finish;
    }
}

// A text longer than a line edit's default limit (32,767) is kept whole: pasted into
// a field and saved, and read back from the file into the field.
TEST_F(RecordsTest, LongTextIsNeverCut) {
    const std::string longText(40000, '1');
    QApplication::clipboard()->setText(QString::fromStdString(longText));
    trigger("edit");
    for (const char* f : {"quarter", "reaction"}) {
        QWidget* e = w(f);
        e->setFocus(Qt::TabFocusReason);
        qobject_cast<QLineEdit*>(e)->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(f).size(), 40000) << f;
    }
    // 40,000 digits are past any number: Save asks, and Yes stores them whole.
    ui::setNextAnswer(ui::Answer::Yes);
    click("updatebutt");
    ui::takeCapturedMessages();
    // Compared whole, but reported by length: the texts are too long to print.
    for (const char* f : {"quarter", "reaction"})
        EXPECT_EQ(field(5, f).value_or("").size(), longText.size()) << f;
    EXPECT_TRUE(field(5, "quarter") == longText);
    click("navprev");
    click("navnext");
    EXPECT_EQ(text("quarter").size(), 40000);
    EXPECT_TRUE(text("quarter").toStdString() == longText);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(RecordsTest, SecondEditKeyOpensNoSecondTransaction) {
    trigger("edit");
    type("quarter", "9.99");
    trigger("edit");
    EXPECT_EQ(text("status"), "EDIT");
    click("canceledits");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(field(5, "quarter"), "10.55");
    trigger("edit");
    type("quarter", "9.98");
    click("updatebutt");
    EXPECT_EQ(field(5, "quarter"), "9.98");
}

TEST_F(RecordsTest, DeleteMiddleRunShowsTheOneBefore) {
    trigger("edit");
    click("navprev");
    click("navprev");
    ASSERT_EQ(text("run"), "3");
    deleteShown();
    EXPECT_EQ(text("run"), "2");
    EXPECT_EQ(text("status"), "EDIT");
    EXPECT_EQ(text("recordcounter"), "5") << "Delete Record leaves the counter";
    click("updatebutt");
    EXPECT_EQ(text("recordcounter"), "4");
    EXPECT_EQ(count(), 4);
}

TEST_F(RecordsTest, DeleteAskedAndCancelledChangesNothing) {
    trigger("edit");
    deleteShown(false);
    EXPECT_EQ(text("run"), "5");
    click("updatebutt");
    EXPECT_EQ(count(), 5);
}

TEST_F(RecordsTest, CommentsWindowByMode) {
    // VIEW: the text typed in the window is dropped.
    onNextModal([](QWidget* m) {
        auto* box = m->findChild<QPlainTextEdit*>("comments");
        box->setPlainText("view text");
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    EXPECT_EQ(field(5, "comments"), std::nullopt);

    // EDIT: written at once, undone by Cancel Edits.
    trigger("edit");
    onNextModal([](QWidget* m) {
        EXPECT_EQ(m->objectName(), "Form2");
        EXPECT_EQ(m->windowTitle(), "Comments");
        m->findChild<QPlainTextEdit*>("comments")->setPlainText("Spun at the hit");
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    EXPECT_EQ(text("comments"), "Spun at the hit");
    click("canceledits");
    EXPECT_EQ(text("comments"), "");
    EXPECT_EQ(field(5, "comments"), std::nullopt);

    // The close box stores nothing.
    trigger("edit");
    onNextModal([](QWidget* m) {
        m->findChild<QPlainTextEdit*>("comments")->setPlainText("not kept");
        static_cast<QDialog*>(m)->reject();
    });
    click("Command4");
    EXPECT_EQ(text("comments"), "");
    onNextModal([](QWidget* m) {
        auto* box = m->findChild<QPlainTextEdit*>("comments");
        EXPECT_EQ(box->toPlainText(), "");
        box->setPlainText("Kept");
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    click("updatebutt");
    EXPECT_EQ(field(5, "comments"), "Kept");
}

TEST_F(RecordsTest, LaneByListAndByTyping) {
    trigger("edit");
    auto* combo = w<QComboBox>("combo1");
    combo->setFocus();
    combo->setCurrentIndex(1);
    emit combo->activated(1); // a choice in the list
    EXPECT_EQ(text("lane"), "R");
    click("updatebutt");
    EXPECT_EQ(field(5, "lane"), "R");

    trigger("edit");
    type("combo1", "3");
    leave("combo1");
    EXPECT_EQ(text("lane"), "3");
    click("updatebutt");
    EXPECT_EQ(field(5, "lane"), "3");
    // Showing another run sets the list's text from the stored lane.
    click("navprev");
    EXPECT_EQ(text("combo1"), "R");
}

// A lane typed and not left yet is finished as any box is: Save and the navigator keep
// it (the buttons take no focus, so the box is never left by their click).
TEST_F(RecordsTest, ALaneStillBeingTypedIsKeptBySaveAndTheNavigator) {
    trigger("edit");
    type("combo1", "2");
    click("navprev"); // run 5 is stored inside the edit transaction
    type("combo1", "1");
    click("updatebutt");
    EXPECT_EQ(text("lane"), "1");
    EXPECT_EQ(field(5, "lane"), "2");
    EXPECT_EQ(field(4, "lane"), "1");

    trigger("add");
    type("combo1", "R");
    click("updatebutt");
    click("quitbutt");
    EXPECT_EQ(field(6, "lane"), "R");
}

TEST_F(RecordsTest, OnlyRunCannotBeDeleted) {
    trigger("edit");
    for (int i = 0; i < 4; ++i) {
        deleteShown();
    }
    click("updatebutt");
    ASSERT_EQ(count(), 1);
    trigger("edit");
    ui::takeCapturedMessages();
    click("deletebutt"); // no question: refused at once
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{"The only run of a run database cannot be deleted: it "
                                        "carries the tuning constants.",
                                        ui::MessageIcon::Warning}}));
    EXPECT_EQ(text("run"), "1");
    click("updatebutt");
    EXPECT_EQ(count(), 1);
}

// What other windows do through the file while EDIT is open belongs to the edit
// transaction: Cancel Edits takes it back, and the Database menu follows the file.
TEST_F(RecordsTest, CancelEditsAlsoTakesBackRunDatabasesMadeMeanwhile) {
    for (const char* finish : {"canceledits", "updatebutt"}) {
        trigger("edit");
        db_->createRunDatabase("Extra", 0.0f, 0.2f);
        sheet_->addRunDatabaseEntry("Extra");
        ASSERT_TRUE(action("mnudb(1)")->isVisible());
        click(finish);
        const bool kept = std::string_view(finish) == "updatebutt";
        EXPECT_EQ(action("mnudb(1)")->isVisible(), kept) << finish;
        if (kept) {
            EXPECT_EQ(action("mnudb(1)")->text(), "Extra");
        }
    }
}

// A save that another program's reading holds up keeps the edit: the racer is told
// the file is busy, stays in EDIT with every change, and Save works once it is free.
TEST_F(RecordsTest, BusySaveKeepsTheEditForTheNextSave) {
    trigger("edit");
    type("quarter", "9.95");
    click("navprev");
    type("quarter", "9.94");

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Runs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ui::takeCapturedMessages();
    click("updatebutt");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {"The database file is busy: another program is reading it. Your changes are "
                   "kept; press Save again when that program has finished.",
                   ui::MessageIcon::Warning}}));
    EXPECT_EQ(text("status"), "EDIT");
    EXPECT_TRUE(db_->inTransaction());
    EXPECT_EQ(text("quarter"), "9.94");
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    click("updatebutt");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("quarter"), "9.94");
    EXPECT_EQ(field(4, "quarter"), "9.94");
}

// Runs written by other tools may hold a run number that is text or none at all.
class ForeignRunNumbersTest : public RecordsTest {
protected:
    void setRun(int rowid, const std::string& value) {
        store::rawExec(*db_, "PRAGMA ignore_check_constraints = ON; UPDATE Runs SET run = " +
                                 value + " WHERE rowid = " + std::to_string(rowid) +
                                 "; PRAGMA ignore_check_constraints = OFF");
    }
    std::string quarterAt(int rowid) {
        return *sql("SELECT quarter FROM Runs WHERE rowid = " + std::to_string(rowid))[0][0];
    }
};

TEST_F(ForeignRunNumbersTest, EditAndSaveShowTheRunWhoseNumberIsText) {
    setRun(3, "'x'");
    click("navfirst");
    click("navnext");
    click("navnext");
    ASSERT_EQ(text("run"), "x");
    trigger("edit");
    EXPECT_EQ(text("quarter"), "10.53");
    type("quarter", "9.9");
    click("updatebutt");
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "x");
    EXPECT_EQ(text("quarter"), "9.9");
    trigger("view");
    EXPECT_EQ(text("run"), "x");
}

TEST_F(ForeignRunNumbersTest, AddPastTheHighestRunNumberIsRefused) {
    setRun(2, "99999");
    setRun(5, "'x'");
    trigger("view");
    ui::takeCapturedMessages();
    trigger("add");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{"Run 32767 is the highest run number: no further "
                                        "run can be added to this run database.",
                                        ui::MessageIcon::Warning}}));
    EXPECT_EQ(text("status"), "VIEW");
}

// A control the racer did not change never writes: dates the picker cannot show and
// long texts stay exactly as stored when other fields are edited.
TEST_F(ForeignRunNumbersTest, UnchangedControlsNeverWrite) {
    store::rawExec(*db_, "PRAGMA ignore_check_constraints = ON; "
                         "UPDATE Runs SET racedate = '1850-06-01' WHERE rowid = 1; "
                         "UPDATE Runs SET racedate = '0050-01-01' WHERE rowid = 2; "
                         "UPDATE Runs SET racedate = '2026-02-30' WHERE rowid = 3; "
                         "UPDATE Runs SET quarter = printf('%.40000c', '9') WHERE rowid = 4; "
                         "PRAGMA ignore_check_constraints = OFF");
    click("navfirst");
    EXPECT_EQ(text("datepick"), "1850-06-01") << "the picker shows every date before 1900";
    trigger("edit");
    for (int rowid = 1; rowid <= 4; ++rowid) {
        ui::takeCapturedMessages();
        if (rowid > 1)
            click("navnext");
        if (rowid == 4) {
            // Shown whole: no box cuts a stored text.
            EXPECT_EQ(text("quarter").size(), 40000);
            EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
        }
        type("sixty", "1.2" + QString::number(rowid));
    }
    ui::takeCapturedMessages();
    ui::setNextAnswer(ui::Answer::Yes); // the 40,000 nines are past any number
    click("updatebutt");
    EXPECT_EQ(sql("SELECT racedate, sixty, length(quarter) FROM Runs WHERE rowid <= 4"),
              (std::vector<Row>{{"1850-06-01", "1.21", "5"},
                                {"0050-01-01", "1.22", "5"},
                                {"2026-02-30", "1.23", "5"},
                                {"2026-05-04", "1.24", "40000"}}));
}

class HighestRunTest : public SheetTest {};

TEST_F(HighestRunTest, RunNumbersStopAt32767) {
    std::vector<RunFields> runs = {{{"run", "1"}}, {{"run", "32766"}}};
    open({{"Runs", runs}});
    trigger("add");
    EXPECT_EQ(text("run"), "32767");
    const QList<ui::ShownMessage> highest{{"Run 32767 is the highest run number: no further "
                                           "run can be added to this run database.",
                                           ui::MessageIcon::Warning}};
    click("updatebutt");
    EXPECT_EQ(ui::takeCapturedMessages(), highest);
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "32767");
    EXPECT_EQ(text("recordcounter"), "3");
}

// A comment of a mebibyte without a space or line break (a file written by another
// tool, a careless paste) is shown, opened, pasted, closed and saved whole, and the
// window stays usable: laid out at word boundaries it took minutes.
class LongCommentTest : public SheetTest {};

TEST_F(LongCommentTest, AMebibyteWithoutASpaceIsShownEditedAndSavedWhole) {
    const QString stored(1 << 20, QLatin1Char('x'));
    std::vector<RunFields> runs = sampleRuns(5);
    runs[3]["comments"] = stored.toStdString(); // run 4
    open({{"Runs", runs}});
    auto comments = [this](int run) {
        return sql("SELECT comments FROM Runs WHERE run=" + std::to_string(run))[0][0];
    };

    click("navprev");
    EXPECT_EQ(text("run"), "4");
    EXPECT_EQ(text("comments"), stored);

    // VIEW: the window opens on it whole; what it holds is dropped at Close.
    onNextModal([&](QWidget* m) {
        auto* box = m->findChild<QPlainTextEdit*>("comments");
        EXPECT_EQ(box->toPlainText(), stored);
        box->setPlainText(QStringLiteral("dropped"));
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    EXPECT_EQ(text("comments"), stored);

    // EDIT: another mebibyte pasted over it in the window, written at Close, saved;
    // a no-break space joins its halves and is kept as it is.
    trigger("edit");
    const QString pasted = QString(1 << 19, QLatin1Char('y')) + QChar(0x00A0) +
                           QString((1 << 19) - 1, QLatin1Char('z'));
    onNextModal([&](QWidget* m) {
        auto* box = m->findChild<QPlainTextEdit*>("comments");
        box->selectAll();
        box->insertPlainText(pasted);
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    EXPECT_EQ(text("comments").size(), pasted.size());
    click("updatebutt");
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(comments(4), pasted.toStdString());
    EXPECT_EQ(comments(5), std::nullopt) << "no other run was touched";

    // The next run's short comment shows as before, and the long one again after it.
    click("navnext");
    EXPECT_EQ(text("comments"), "");
    click("navprev");
    EXPECT_EQ(text("comments").size(), pasted.size());
    EXPECT_EQ(comments(4), pasted.toStdString());
}

// A comment edited in the window keeps what the racer did not change: a no-break space
// stays one, a line break stays one line feed.
TEST_F(RecordsTest, CommentEditedInTheWindowKeepsItsNoBreakSpaces) {
    const std::string stored = "10\u00a0psi\nrear";
    const QString added = QStringLiteral("; launch RPM up");
    trigger("edit");
    onNextModal([&](QWidget* m) {
        m->findChild<QPlainTextEdit*>("comments")->setPlainText(QString::fromStdString(stored));
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    click("updatebutt");
    ASSERT_EQ(field(5, "comments"), stored);

    trigger("edit");
    onNextModal([&](QWidget* m) {
        auto* box = m->findChild<QPlainTextEdit*>("comments");
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, added);
        m->findChild<QAbstractButton*>("Command1")->click();
    });
    click("Command4");
    click("updatebutt");
    EXPECT_EQ(field(5, "comments"), stored + added.toStdString());
}

} // namespace

// A failed Save whose reload fails too: the sheet never shows in VIEW what was typed
// but is not stored.
class FailedCommitTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5), 0.05f, 0.25f}}); // through the fault layer
    }
    storetest::DiskFault fault_{storetest::DiskFault::Kind::Unreadable};
};

TEST_F(FailedCommitTest, UnreadableAfterAFailedSaveEmptiesTheBoxes) {
    trigger("edit");
    type("quarter", "10.666");
    ui::takeCapturedMessages();
    fault_.arm(path_);
    click("updatebutt");
    fault_.disarm();
    const auto said = ui::takeCapturedMessages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].text.startsWith("The changes could not be saved"))
        << said[0].text.toStdString();
    EXPECT_TRUE(said[1].text.startsWith("The run database could not be read"))
        << said[1].text.toStdString();
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("quarter"), "") << "never the typed value the file does not hold";
    EXPECT_EQ(text("run"), "");
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 5"), (std::vector<Row>{{"10.55"}}));
}

TEST_F(FailedCommitTest, WhenOnlyTheConnectionBrokeTheRunIsShownAsStored) {
    trigger("edit");
    type("quarter", "10.666");
    ui::takeCapturedMessages();
    fault_.armOpenOnly(path_);
    click("updatebutt");
    fault_.disarm();
    EXPECT_EQ(ui::takeCapturedMessages().size(), 2);
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("quarter"), "10.55") << "as the file holds it, read by itself";
    EXPECT_EQ(text("lane"),
              QString::fromStdString(*sql("SELECT lane FROM Runs WHERE run = 5")[0][0]));
}
