// Creating and deleting run databases through Form4, Form9 and Form5, each checked
// against the file with plain SQL.
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "fixture.h"
#include "store/runtable.h"
#include "store/testaccess.h"
#include "tests/store/faultvfs.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "watchdog.h"

namespace sheettest {
namespace {

using ui::MessageIcon;
using ui::ShownMessage;

// Each of these texts is compared whole with the captured message, so a change of wording, spacing
// or punctuation in the program fails the tests here.
const QString kEmptyName = QStringLiteral("You must enter a valid name for the new database");
const QString kMax = QStringLiteral("Max number of databases = 8 !!");
const QString kExists = QStringLiteral("Database name already exists - cannot create new database");
const QString kInvalid = QStringLiteral("You must specify a valid Database name");

// A name as an SQL identifier and as an SQL text, for the checks.
std::string wrapped(const std::string& name, char mark) {
    // The name is put between two marks and a mark inside it is doubled, as SQL requires. With the
    // mark ', the name Gone; 'x' becomes 'Gone; ''x'''. An empty name gives just the two marks.
    std::string q(1, mark);
    for (char c : name)
        q += c == mark ? std::string(2, mark) : std::string(1, c);
    return q + mark;
}
// Does its own quoting instead of calling the store's quoteIdentifier, so a quoting mistake in the
// store cannot cancel itself out in a check.
std::string quoted(const std::string& name) {
    return wrapped(name, '"');
}
std::string literal(const std::string& name) {
    return wrapped(name, '\'');
}

// Works on a plain line edit and on the line edit inside an editable combo box; a combo box that
// cannot be edited has none and fails the second assertion. A failed ASSERT leaves this function
// but not its caller, so the handler that called it goes on to its next step.
void typeInto(QWidget* window, const char* name, const QString& text) {
    QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w))
        e = c->lineEdit();
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    // The old text has to go first, or the keys would be added to it. The separate Delete matters
    // for an empty `text`: keyClicks then sends nothing, and the field still ends up empty.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void press(QWidget* window, const char* name) {
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// What Form9 is told: a text for `selector` and OK, or its close box (no choice).
using SeedChoice = std::optional<QString>;

class CreateDeleteTest : public SheetTest {
protected:
    // "Runs" comes first and is therefore the run database the sheet shows; "Second" exists in the
    // file and the menu without being bound. Their constants differ, so a seed taken from the
    // wrong one is noticed.
    void openTwo() {
        open({{"Runs", sampleRuns(3), 0.05f, 0.3f}, {"Second", sampleRuns(2), 0.0375f, 0.25f}});
    }

    // The create key, a name typed into Form4, Create, then Form9 answered.
    void create(const QString& name, SeedChoice choice = QStringLiteral("<Default>")) {
        // Both members are reset because one test may call create() several times; a Form9 that
        // failed to appear would otherwise pass on the result of the call before.
        form9Seen_ = false;
        form9List_.clear();
        // The handlers are set up from the outside in: the one for Form4 before the menu action is
        // triggered, the one for Form9 before Command1 is pressed in Form4. Each must be waiting
        // before its window opens, since the code that opens a modal window does not go on until
        // it is closed.
        onNextModal([=, this](QWidget* form4) {
            EXPECT_EQ(form4->objectName(), "Form4");
            typeInto(form4, "newname", name);
            onNextModal([=, this](QWidget* form9) {
                EXPECT_EQ(form9->objectName(), "Form9");
                form9Seen_ = true;
                auto* selector = form9->findChild<QComboBox*>(QStringLiteral("selector"));
                for (int i = 0; i < selector->count(); ++i)
                    form9List_.append(selector->itemText(i));
                // Form9 opens at the default even when an earlier creation chose something else,
                // so a choice it has kept is not visible in the selector.
                EXPECT_EQ(selector->currentText(), "<Default>");
                // Closing without pressing Command1 does not stop the creation; it goes on with
                // whatever seeds are held at that moment.
                if (!choice) {
                    form9->close();
                    return;
                }
                if (*choice != "<Default>")
                    typeInto(form9, "selector", *choice);
                press(form9, "Command1");
            });
            press(form4, "Command1");
        });
        trigger("create");
        // Neither window may be left open, as it would block the input of the steps that follow.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // A single handler is enough: Form5 opens no second window, and the message about the result
    // is captured, to be read with messages().
    void remove(const QString& name) {
        onNextModal([=](QWidget* form5) {
            EXPECT_EQ(form5->objectName(), "Form5");
            typeInto(form5, "dbdel", name);
            press(form5, "Command1");
        });
        trigger("delete");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    QStringList menuNames() const {
        QStringList names;
        // Nine entries are looked at although eight is the most a file may hold, so a ninth one
        // shown by mistake would turn up in the list. All nine actions must exist, visible or not,
        // because the pointer is used without a check. Hidden entries are skipped, so the list
        // alone does not reveal a gap between visible ones.
        for (int i = 0; i < 9; ++i) {
            QAction* e = action(QStringLiteral("mnudb(%1)").arg(i).toLatin1().constData());
            if (e->isVisible())
                names.append(e->text().replace(QLatin1String("&&"), QLatin1String("&")));
        }
        return names;
    }

    // Indexes are listed along with tables, so an index left behind or lost is noticed too.
    // Ordering by rowid keeps the entries in the order of the schema table, and SQLite's own
    // objects are left out.
    std::vector<Row> tables() const {
        return sql("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' "
                   "ORDER BY rowid");
    }

    // What the sheet shows, to see it was not switched.
    std::vector<QString> shown() const {
        // The two constants are turned into text with QString::number's default of six significant
        // digits, so a difference beyond those goes unnoticed.
        return {text("dbname"),
                text("recordcounter"),
                text("run"),
                text("quarter"),
                QString::number(sheet_->tsRatioConstant()),
                QString::number(sheet_->predExponentConstant())};
    }

    // Taking the messages also removes them, so each check sees what was said since the previous
    // call. A test that expects messages it does not care about must still take them, or they turn
    // up in its next check.
    static std::vector<ShownMessage> messages() {
        const auto list = ui::takeCapturedMessages();
        return {list.begin(), list.end()};
    }

    ModalWatchdog watchdog_;
    bool form9Seen_ = false;
    QStringList form9List_;
};

TEST_F(CreateDeleteTest, RefusedCreationsShowForm9FirstAndLeaveTheFile) {
    openTwo();
    // Two run databases are open already and the loop adds Db3 to Db8, six more, which makes
    // exactly eight.
    for (int i = 3; i <= 8; ++i)
        db_->createRunDatabase("Db" + std::to_string(i), 0, 0.2f);
    // The six were made directly in the store, behind the sheet's back; without this the menu
    // would still show two entries.
    sheet_->rebuildDatabaseMenu();
    const auto before = tables();
    const auto menu = menuNames();
    struct Case {
        QString name;
        QString message;
    };
    // Eight exist: even a good name is refused; an empty name is refused first.
    for (const auto& c : {Case{"", kEmptyName}, Case{"Ninth", kMax}}) {
        SCOPED_TRACE(c.name.toStdString());
        create(c.name);
        // Form9 is shown even for an empty name or a full file, so the refusal does not spare the
        // user the question about seeds.
        EXPECT_TRUE(form9Seen_);
        EXPECT_EQ(messages(), (std::vector<ShownMessage>{{c.message, MessageIcon::Warning}}));
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(menuNames(), menu);
    }
}

TEST_F(CreateDeleteTest, NamesTheFileCannotTakeAreRefused) {
    openTwo();
    // A run database brings an index named after it with ".runind" added. "A" therefore puts
    // "A.runind" into the file, and that is what "a.RUNIND" runs into when letter case is ignored.
    db_->createRunDatabase("A", 0, 0.2f);
    sheet_->addRunDatabaseEntry(QStringLiteral("A"));
    const auto before = tables();
    const auto menu = menuNames();
    const auto sheetBefore = shown();
    // The window shows the session's refusal (every name it refuses: tests_session);
    // here a name held in another letter case and one clashing with an index.
    for (const char* name : {"RUNS", "a.RUNIND"}) {
        SCOPED_TRACE(name);
        create(QString::fromUtf8(name));
        EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kExists, MessageIcon::Warning}}));
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(menuNames(), menu);
        EXPECT_EQ(shown(), sheetBefore);
    }
}

TEST_F(CreateDeleteTest, NamesAreTakenExactlyAsTyped) {
    openTwo();
    // The window passes the name on as typed and the menu shows it as the file holds
    // it (every name the file takes: tests_session).
    const std::vector<std::string> names = {"  padded  ", "R&D", "x; DROP TABLE Runs; --"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        create(QString::fromStdString(name));
        EXPECT_EQ(messages(), std::vector<ShownMessage>{});
        EXPECT_EQ(sql("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = " +
                      literal(name))[0][0],
                  "1");
        // One record is there from the start: run 1, with 0 for tsused and tsratio because
        // create() was left at "<Default>".
        EXPECT_EQ(sql("SELECT run, tsused, tsratio FROM " + quoted(name)),
                  (std::vector<Row>{{"1", "0", "0"}}));
        EXPECT_EQ(menuNames().back().toStdString(), name);
    }
    // Cleared again through the file, then the menu.
    for (const auto& name : names)
        db_->deleteRunDatabase(name);
    // The deletions went through the store and not through Form5, so the menu has to be told to
    // read the file again.
    sheet_->rebuildDatabaseMenu();
    EXPECT_EQ(menuNames(), (QStringList{"Runs", "Second"}));
    // The three runs are still there, so the name containing DROP TABLE Runs was stored as a name
    // and not carried out as SQL.
    EXPECT_EQ(sql("SELECT count(*) FROM \"Runs\"")[0][0], "3");
}

TEST_F(CreateDeleteTest, DefaultSeedsGiveTheFirstRecordAndTheSheetStays) {
    openTwo();
    const auto before = shown();
    create(QStringLiteral("New"));
    // The list holds the run databases that existed before this creation. "<Default>" is the
    // selector's text but not one of its items.
    EXPECT_EQ(form9List_, (QStringList{"Runs", "Second"}));
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
    // 0.200000002980232 is the float 0.2f widened to a double and written by SQLite with 15
    // digits. The fields without a seed or a fixed start value are NULL, not empty text.
    EXPECT_EQ(sql("SELECT run, tscalcd, tsratio, predcalcd, tsused, pressuremb, quarter, "
                  "racedate, comments FROM \"New\""),
              (std::vector<Row>{{"1", "0.0", "0", "0.200000002980232", "0", std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt}}));
    EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info('New')")[0][0], "38");
    EXPECT_EQ(menuNames(), (QStringList{"Runs", "Second", "New"}));
    EXPECT_EQ(shown(), before);
    // The next Form9 lists it last.
    create(QStringLiteral("Newer"));
    EXPECT_EQ(form9List_, (QStringList{"Runs", "Second", "New"}));
}

TEST_F(CreateDeleteTest, SeedsFromAnExistingRunDatabaseAndTheCloseBox) {
    openTwo();
    const auto before = shown();
    // No choice made yet: the close box leaves both seeds at 0.
    create(QStringLiteral("Unchosen"), std::nullopt);
    // Compare the default, which gives 0.2 for predcalcd: with the close box and no earlier choice
    // it is 0 as well.
    EXPECT_EQ(sql("SELECT tscalcd, tsratio, predcalcd FROM \"Unchosen\""),
              (std::vector<Row>{{"0.0", "0", "0.0"}}));
    // From "Second" (not the run database shown).
    create(QStringLiteral("From Second"), QStringLiteral("Second"));
    // The seeds come from the first record of "Second". SQLite compares the stored values itself
    // and answers 1 for equal, so no rounding to text can hide a difference. The ratio 0.0375
    // given to openTwo() comes back in tsratio as short text.
    EXPECT_EQ(sql("SELECT tscalcd = (SELECT tscalcd FROM \"Second\" ORDER BY rowid LIMIT 1), "
                  "predcalcd = (SELECT predcalcd FROM \"Second\" ORDER BY rowid LIMIT 1), "
                  "tsratio FROM \"From Second\""),
              (std::vector<Row>{{"1", "1", "0.0375"}}));
    // The close box now keeps the last choice.
    create(QStringLiteral("Kept"), std::nullopt);
    // "Second" holds two runs, so without the condition on rowid the join would return two rows.
    // The close box was used here just as for "Unchosen", yet the seeds differ: the choice
    // outlives the creation it was made for.
    EXPECT_EQ(sql("SELECT a.tscalcd = b.tscalcd, a.predcalcd = b.predcalcd FROM \"Kept\" a, "
                  "\"Second\" b WHERE b.rowid = (SELECT min(rowid) FROM \"Second\")"),
              (std::vector<Row>{{"1", "1"}}));
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
}

TEST_F(CreateDeleteTest, SelectorTextNamingNoRunDatabaseIsRefusedAndAskedAgain) {
    openTwo();
    // The handlers are written out here because create() answers Form9 once, while this test
    // answers the same window five times.
    onNextModal([this](QWidget* form4) {
        typeInto(form4, "newname", QStringLiteral("Fresh"));
        onNextModal([this](QWidget* form9) {
            // Unknown names, another letter case, and the default in another case.
            for (const char* typed : {"Nowhere", "second", "<default>", ""}) {
                SCOPED_TRACE(typed);
                typeInto(form9, "selector", QString::fromLatin1(typed));
                press(form9, "Command1");
                // The refusal leaves Form9 open, which is what lets the loop type the next text
                // into the same window.
                EXPECT_TRUE(form9->isVisible());
                EXPECT_EQ(messages(),
                          (std::vector<ShownMessage>{
                              {QStringLiteral("There is no run database named '%1'. Select one "
                                              "from the list or choose '<Default>'.")
                                   .arg(QString::fromLatin1(typed)),
                               MessageIcon::Warning}}));
            }
            // Checked while Form9 is still waiting: the table is not made before a choice has been
            // accepted.
            EXPECT_EQ(sql("SELECT count(*) FROM sqlite_schema WHERE name = 'Fresh'")[0][0], "0");
            typeInto(form9, "selector", QStringLiteral("Runs"));
            press(form9, "Command1");
        });
        press(form4, "Command1");
    });
    trigger("create");
    // "Runs" has three records; rowid 1 picks the first, the one the seeds are taken from.
    EXPECT_EQ(sql("SELECT a.tscalcd = b.tscalcd, a.predcalcd = b.predcalcd, a.tsratio FROM "
                  "\"Fresh\" a, \"Runs\" b WHERE b.rowid = 1"),
              (std::vector<Row>{{"1", "1", "0.05"}}));
}

TEST_F(CreateDeleteTest, CancelChangesNothing) {
    openTwo();
    const auto before = tables();
    for (const char* key : {"create", "delete"}) {
        onNextModal([](QWidget* form) {
            // "Second" is a name Form5 would accept, so a Command2 that deleted after all would
            // change the list of tables. One handler serves both windows and tells them apart by
            // object name.
            typeInto(form, form->objectName() == "Form4" ? "newname" : "dbdel",
                     QStringLiteral("Second"));
            press(form, "Command2");
        });
        trigger(key);
    }
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(messages(), std::vector<ShownMessage>{});
}

TEST_F(CreateDeleteTest, WindowsCarryTheirCaptionsFlagsAndHelp) {
    openTwo();
    struct Expect {
        const char* key;
        const char* form;
        const char* title;
        bool closeBox;
    };
    for (const auto& e : {Expect{"create", "Form4", "Create New Database", false},
                          Expect{"delete", "Form5", "Delete Database", false}}) {
        // Capturing by reference is fine because trigger() returns after the window has closed,
        // while `e` is still in scope.
        onNextModal([&](QWidget* form) {
            EXPECT_EQ(form->objectName(), e.form);
            EXPECT_EQ(form->windowTitle(), e.title);
            EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowCloseButtonHint), e.closeBox);
            EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(ui::helpTopic(form), "create-delete");
            // The string_view makes this a comparison of characters; two plain char pointers would
            // be compared by address.
            const char* field = e.form == std::string_view("Form4") ? "newname" : "dbdel";
            EXPECT_EQ(form->findChild<QLineEdit*>(QString::fromLatin1(field))->text(), "");
            press(form, "Command2");
        });
        trigger(e.key);
    }
    // Form9 can be reached through Form4 alone, so its caption and flags are checked from a nested
    // handler. The name is left empty, which keeps this visit from creating anything.
    onNextModal([this](QWidget* form4) {
        onNextModal([](QWidget* form9) {
            EXPECT_EQ(form9->windowTitle(), "Dravlin Database");
            EXPECT_TRUE(form9->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(form9->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_EQ(ui::helpTopic(form9), "create-delete");
            form9->close();
        });
        press(form4, "Command1");
    });
    trigger("create");
    // The empty name is refused after Form9 was closed by its box, so closing it lets the creation
    // carry on to the check of the name.
    EXPECT_EQ(messages(), (std::vector<ShownMessage>{{kEmptyName, MessageIcon::Warning}}));
}

TEST_F(CreateDeleteTest, RefusedDeletionsChangeNothing) {
    openTwo();
    const auto before = tables();
    const auto menu = menuNames();
    struct Case {
        const char* name;
        QString message;
    };
    // Each message the window shows for the session's refusals (every name refused:
    // tests_session): empty, a tuner, the run database shown.
    for (const auto& c : {Case{"", QStringLiteral("No database name specified")},
                          Case{"PREDTUNER", kInvalid}, Case{"Runs", kInvalid}}) {
        SCOPED_TRACE(c.name);
        remove(QString::fromLatin1(c.name));
        EXPECT_EQ(messages(), (std::vector<ShownMessage>{{c.message, MessageIcon::Warning}}));
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(menuNames(), menu);
    }
}

TEST_F(CreateDeleteTest, DeletionClosesTheMenuGapAndEmptiesTunersFedFromIt) {
    open({{"Runs", sampleRuns(2)}, {"Gone; 'x'", sampleRuns(2)}, {"Third", sampleRuns(2)}});
    // The ET tuner's first record names the run database deleted (a later one does
    // not count); the TS tuner's names another.
    store::rawExec(
        *db_, "INSERT INTO predtuner (dbname, run) VALUES ('Gone; ''x''', '1'), ('Third', '2')");
    store::rawExec(*db_,
                   "INSERT INTO tstuner (dbname, run) VALUES ('Third', '1'), ('Gone; ''x''', '2')");
    // The spy counts signals from the moment it is made, so it has to exist before the deletion.
    QSignalSpy changed(sheet_.get(), &sheet::RunSheet::runDatabasesChanged);
    const auto before = shown();
    remove(QStringLiteral("Gone; 'x'"));
    EXPECT_EQ(messages(),
              (std::vector<ShownMessage>{
                  {QStringLiteral("Database 'Gone; 'x'' deleted"), MessageIcon::Warning}}));
    // The deleted run database is gone together with its index, and the tuner tables themselves
    // remain; at most their records are removed.
    EXPECT_EQ(tables(), (std::vector<Row>{{"table", "tstuner"},
                                          {"table", "predtuner"},
                                          {"table", "Runs"},
                                          {"index", "Runs.runind"},
                                          {"table", "Third"},
                                          {"index", "Third.runind"}}));
    EXPECT_EQ(menuNames(), (QStringList{"Runs", "Third"}));
    // menuNames() skips hidden entries, so it would give the same list if "Third" had stayed at
    // index 2 with a hole before it. This shows that it moved up.
    EXPECT_FALSE(action("mnudb(2)")->isVisible());
    // The whole table is emptied, including the record that names "Third", because its first
    // record named the deleted run database.
    EXPECT_EQ(sql("SELECT count(*) FROM predtuner")[0][0], "0");
    // Here the first record names "Third", so both stay, even the one that names a run database no
    // longer in the file.
    EXPECT_EQ(sql("SELECT dbname FROM tstuner ORDER BY rowid"),
              (std::vector<Row>{{"Third"}, {"Gone; 'x'"}}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown(), before);
}

// Inside EDIT a creation or deletion belongs to the edit: Save keeps it, Cancel
// Edits takes it back, and the menu always follows the file.
TEST_F(CreateDeleteTest, InEditTheyFollowTheEditTransaction) {
    open({{"Runs", sampleRuns(3)}, {"Other", sampleRuns(1)}});
    store::rawExec(*db_, "INSERT INTO tstuner (dbname, run) VALUES ('Other', '1')");
    // Cancel has to come first: it restores "Runs" and "Other", so the second round starts from
    // the same file. After a save "Other" would be gone and could not be deleted again.
    for (const char* finish : {"canceledits", "updatebutt"}) {
        SCOPED_TRACE(finish);
        trigger("edit");
        type("quarter", QStringLiteral("9.87"));
        create(QStringLiteral("Made"));
        remove(QStringLiteral("Other"));
        (void)messages();
        // The menu already shows the creation and the deletion while the edit is still open,
        // before either is final.
        EXPECT_EQ(menuNames(), (QStringList{"Runs", "Made"}));
        click(finish);
        const bool saved = finish == std::string_view("updatebutt");
        EXPECT_EQ(text("status"), "VIEW");
        EXPECT_EQ(menuNames(),
                  (saved ? QStringList{"Runs", "Made"} : QStringList{"Runs", "Other"}));
        EXPECT_EQ(sql("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"),
                  saved ? (std::vector<Row>{{"tstuner"}, {"predtuner"}, {"Runs"}, {"Made"}})
                        : (std::vector<Row>{{"tstuner"}, {"predtuner"}, {"Runs"}, {"Other"}}));
        // The one tuner record names "Other", so deleting that run database empties the table.
        // Cancelling must bring the record back too, not just the run database.
        EXPECT_EQ(sql("SELECT count(*) FROM tstuner")[0][0], saved ? "0" : "1");
        // Run 3 is the last of the three and the one shown when the sheet opens, so it is the run
        // that was edited. Its quarter was 10.53 before.
        EXPECT_EQ(sql("SELECT quarter FROM \"Runs\" WHERE run = 3")[0][0],
                  saved ? std::optional<std::string>("9.87") : std::optional<std::string>("10.53"));
    }
}

// In ADD nothing is open: a creation is stored at once and the run being entered is
// neither stored nor lost by it.
TEST_F(CreateDeleteTest, InAddTheRunBeingEnteredIsKept) {
    openTwo();
    trigger("add");
    type("quarter", QStringLiteral("9.5"));
    create(QStringLiteral("During add"));
    remove(QStringLiteral("Second"));
    (void)messages();
    // Still three runs: the creation and the deletion did not write the half-entered run along
    // with their own changes.
    EXPECT_EQ(sql("SELECT count(*) FROM \"Runs\"")[0][0], "3");
    EXPECT_EQ(text("quarter"), "9.5");
    EXPECT_EQ(text("status"), "ADD");
    click("updatebutt");
    click("quitbutt");
    // Three runs were stored, so the new one is number 4, and it carries the quarter typed before
    // the two windows were opened.
    EXPECT_EQ(sql("SELECT run, quarter FROM \"Runs\" ORDER BY rowid DESC LIMIT 1"),
              (std::vector<Row>{{"4", "9.5"}}));
    EXPECT_EQ(menuNames(), (QStringList{"Runs", "During add"}));
    EXPECT_EQ(sql("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"),
              (std::vector<Row>{{"tstuner"}, {"predtuner"}, {"Runs"}, {"During add"}}));
}

// On a full or failing disk Create says so, not that the name exists; nothing is
// stored and the menu is as it was; once the fault is gone the same name is created.
TEST_F(CreateDeleteTest, DiskFaultsAreNamedNotTakenForANameThatExists) {
    using Kind = storetest::DiskFault::Kind;
    storetest::DiskFault fault(Kind::Full); // the sheet's connection goes through it
    openTwo();
    const auto before = tables();
    // A full disk has its own text, while failed writes and failed syncs share one. All three must
    // end the same way, with the file and the menu unchanged.
    for (const auto& [kind, said] :
         {std::pair{Kind::Full, QStringLiteral("the disk is full")},
          std::pair{Kind::WriteError, QStringLiteral("the disk reported an error")},
          std::pair{Kind::SyncError, QStringLiteral("the disk reported an error")}}) {
        SCOPED_TRACE(said.toStdString());
        fault.setKind(kind);
        // The fault is armed for the creation alone and disarmed before the checks, so reading the
        // tables back does not run into it.
        fault.arm(dbPath());
        create(QStringLiteral("Later"));
        fault.disarm();
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ShownMessage>{
                      {QStringLiteral("The database could not be created: %1.").arg(said),
                       MessageIcon::Warning}}));
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(menuNames(), (QStringList{"Runs", "Second"}));
    }
    // With the disk working again, a name that is taken gets the usual refusal, so the two causes
    // are told apart.
    create(QStringLiteral("Runs"));
    EXPECT_EQ(ui::takeCapturedMessages(), (QList<ShownMessage>{{kExists, MessageIcon::Warning}}));
    // This is the name that failed three times; it succeeds now because those attempts left no
    // table or index behind to clash with.
    create(QStringLiteral("Later"));
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(menuNames(), (QStringList{"Runs", "Second", "Later"}));
}

} // namespace
} // namespace sheettest
