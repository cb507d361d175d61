// Baseline selection through the real window: the option buttons, the previous-run
// copy and the run-number lookup, with the file checked by plain SQL. The cases of each
// rule run without a window (tests_session: baselinechoice); here one case of each
// shows the window showing what the form and the session decided.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "fixture.h"
#include "store/testaccess.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

// Five runs with regular values, so the source of a copied baseline can be read from its digits:
// run 5 gives 1.05, 10.55 and 1.5. Runs 2 and 3 are altered in SetUp() to reach the special cases
// of the copy.
class BaselineTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        auto runs = sampleRuns(5);
        runs[1]["quarter"] = "10.120"; // run 2: normalised by the copy
        runs[2].erase("quarter");      // run 3: no quarter-mile ET
        open({{"Runs", runs}});
    }
    // A run that is not stored gives an empty Row, which differs from the six expected values and
    // fails the comparison without indexing into an empty result.
    Row baselineOf(int run) {
        auto rows = sql("SELECT prevhcf, prevet, prevts, option1, option2, option3 FROM Runs "
                        "WHERE run=" +
                        std::to_string(run));
        return rows.empty() ? Row{} : rows[0];
    }
    QStringList shownBaseline() { return {text("prevhcf"), text("prevet"), text("prevts")}; }
    // These are the stored flags as text boxes show them; checked() reads the radio button itself,
    // so the two can be compared independently.
    QStringList flags() { return {text("opt1"), text("opt2"), text("opt3")}; }
    bool checked(const char* option) { return w<QRadioButton>(option)->isChecked(); }
};

TEST_F(BaselineTest, PreviousRunWhileAddingStoresTheNewRunAtOnce) {
    trigger("add");
    type("quarter", "10.61");
    doubleClick("Option1");
    EXPECT_EQ(text("run"), "6") << "the new run stays current";
    EXPECT_EQ(shownBaseline(), (QStringList{"1.05", "10.55", "1.5"}));
    EXPECT_EQ(flags(), (QStringList{"1", "0", "0"}));
    EXPECT_TRUE(checked("Option1"));
    // Stored at once, with what was typed and its flags.
    EXPECT_EQ(sql("SELECT quarter, option1, option2, option3 FROM Runs WHERE run=6"),
              (std::vector<Row>{{"10.61", "1", "0", "0"}}));
    EXPECT_EQ(text("recordcounter"), "6") << "the file holds the run the copy stored";

    doubleClick("Option1"); // the same source again
    EXPECT_EQ(shownBaseline(), (QStringList{"1.05", "10.55", "1.5"}));
    click("updatebutt");
    EXPECT_EQ(baselineOf(6), (Row{"1.05", "10.55", "1.5", "1", "0", "0"}));
    EXPECT_EQ(sql("SELECT count(*) FROM Runs WHERE run=6")[0][0], "1");
    EXPECT_EQ(text("run"), "7");
}

TEST_F(BaselineTest, QuitAddDropsARunTheCopyStored) {
    trigger("add");
    doubleClick("Option1");
    // Five runs plus the one the copy stored. Without this check the count of 5 after quitting
    // would prove nothing.
    ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    click("quitbutt");
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "5");
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("recordcounter"), "5");
}

TEST_F(BaselineTest, PreviousRunWhileEditing) {
    struct Case {
        int run; // run edited
        QStringList baseline;
    } cases[] = {
        {3, {"1.02", "10.12", "1.2"}}, // copy rule normalises 10.120
    };
    for (const auto& c : cases) {
        trigger("edit");
        click("navfirst");
        for (int i = 1; i < c.run; ++i)
            click("navnext");
        ASSERT_EQ(text("run"), QString::number(c.run));
        doubleClick("Option1");
        EXPECT_EQ(text("run"), QString::number(c.run));
        EXPECT_EQ(shownBaseline(), c.baseline) << "run " << c.run;
        EXPECT_EQ(text("oldrun"), "");
        click("updatebutt");
        EXPECT_EQ(baselineOf(c.run), (Row{c.baseline[0].toStdString(), c.baseline[1].toStdString(),
                                          c.baseline[2].toStdString(), "1", "0", "0"}))
            << "run " << c.run;
    }
}

// A source run whose HCF, 1/4 ET or TS setting Used is missing or no number is no
// baseline: nothing is copied or stored, the buttons show the choice held before.
TEST_F(BaselineTest, ASourceFigureThatIsNoNumberIsNoBaseline) {
    struct Case {
        const char* name;
        const char* field; // of run 5, the source
        const char* text;  // nullptr: empty
        bool byNumber;     // Use Run No. 5 instead of Previous Run
        const char* warning;
    };
    const Case cases[] = {
        {"TypoQuarter", "quarter", "1o.52", false,
         "Run 5's 1/4 ET \"1o.52\" is not a number, so run 5 cannot be a baseline."},
        {"TypoTsUsed", "tsused", "1.2.3", true,
         "Run 5's TS setting Used \"1.2.3\" is not a number, so run 5 cannot be a baseline."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string set = c.text ? "'" + std::string(c.text) + "'" : "NULL";
        store::rawExec(*db_, "UPDATE Runs SET hcf='1.05', quarter='10.55', tsused='1.5' "
                             "WHERE run=5; UPDATE Runs SET " +
                                 std::string(c.field) + "=" + set + " WHERE run=5");
        const auto before = sql("SELECT * FROM Runs ORDER BY rowid");
        trigger("view");
        trigger("add");
        type("quarter", "10.61");
        type("prevhcf", "1.1");
        ui::takeCapturedMessages();
        if (c.byNumber) {
            type("oldrun", "5");
            enter("oldrun");
        } else {
            doubleClick("Option1");
        }
        EXPECT_EQ(
            ui::takeCapturedMessages(),
            (QList<ui::ShownMessage>{{QString::fromLatin1(c.warning), ui::MessageIcon::Warning}}));
        EXPECT_EQ(text("run"), "6");
        EXPECT_EQ(shownBaseline(), (QStringList{"1.1", "", ""}));
        EXPECT_EQ(flags(), (QStringList{"", "", ""}));
        EXPECT_FALSE(checked("Option1") || checked("Option2") || checked("Option3"));
        EXPECT_EQ(sql("SELECT * FROM Runs ORDER BY rowid"), before) << "nothing stored early";
        click("quitbutt");
        ui::takeCapturedMessages();
    }
}

TEST_F(BaselineTest, LookupByRunNumber) {
    trigger("edit");
    doubleClick("Option2");
    EXPECT_EQ(QApplication::focusWidget(), w("oldrun"));
    type("oldrun", "2");
    enter("oldrun");
    // The lookup reads run 2 but must leave the sheet on run 5, the run being edited.
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(shownBaseline(), (QStringList{"1.02", "10.12", "1.2"}));
    EXPECT_TRUE(checked("Option2"));
    EXPECT_EQ(flags(), (QStringList{"0", "1", "0"}));
    EXPECT_EQ(text("oldrun"), "2");
    // Leaving the box repeats the same lookup with the same result.
    leave("oldrun");
    EXPECT_EQ(shownBaseline(), (QStringList{"1.02", "10.12", "1.2"}));
    EXPECT_EQ(text("oldrun"), "2");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    click("updatebutt");
    EXPECT_EQ(baselineOf(5), (Row{"1.02", "10.12", "1.2", "0", "1", "0"}));
    EXPECT_EQ(sql("SELECT oldrun FROM Runs WHERE run=5")[0][0], "2");
}

TEST_F(BaselineTest, LookupRefusesWhatIsNoRunNumber) {
    for (const char* typed : {"999", ""}) { // by Enter; by leaving the box
        trigger("edit");
        click("navlast");
        click("navprev");
        w<QRadioButton>("Option2")->setChecked(true);
        type("oldrun", QString::fromLatin1(typed));
        if (*typed)
            enter("oldrun");
        else
            leave("oldrun");
        const auto shown = ui::takeCapturedMessages();
        ASSERT_GE(shown.size(), 1) << "'" << typed << "'";
        EXPECT_EQ(shown[0].text, "You must enter a valid run number.");
        EXPECT_EQ(shown[0].icon, ui::MessageIcon::Warning);
        EXPECT_EQ(text("run"), "4") << "the current run stays current";
        EXPECT_EQ(text("oldrun"), "");
        EXPECT_EQ(QApplication::focusWidget(), w("oldrun"));
        w<QRadioButton>("Option3")->setChecked(true); // let the focus go
        click("canceledits");
        ui::takeCapturedMessages();
    }
    EXPECT_EQ(baselineOf(4), (Row{std::nullopt, std::nullopt, std::nullopt, "0", "0", "1"}));
}

TEST_F(BaselineTest, LookupWhileAddingStoresTheNewRunAndKeepsIt) {
    trigger("add");
    type("oldrun", "999");
    enter("oldrun");
    ASSERT_EQ(ui::takeCapturedMessages().size(), 1);
    EXPECT_EQ(text("recordcounter"), "6") << "the refresh stored the run being added";
    type("oldrun", "1");
    enter("oldrun");
    EXPECT_EQ(text("run"), "6");
    EXPECT_EQ(shownBaseline(), (QStringList{"1.01", "10.51", "1.1"}));
    EXPECT_EQ(text("recordcounter"), "6") << "the file holds the run the lookup stored";
    click("updatebutt");
    EXPECT_EQ(baselineOf(6), (Row{"1.01", "10.51", "1.1", "0", "1", "0"}));
    EXPECT_EQ(text("run"), "7");
    click("quitbutt");
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
}

// The run on the sheet named as its own baseline is read as it stands, with what was
// typed into it: a new run has no figures yet, a typo typed just now is no number.
TEST_F(BaselineTest, TheRunOnTheSheetAsItsOwnBaseline) {
    struct Case {
        const char* name;
        const char* mode;    // "add" (run 6) or "edit" (run 5)
        const char* quarter; // typed into the run on the sheet first (nullptr: nothing)
        const char* warning; // nullptr: its own figures are copied
        QStringList baseline;
    };
    const Case cases[] = {
        {"TypoTypedJustNow",
         "edit",
         "1o.52",
         "Run 5's 1/4 ET \"1o.52\" is not a number, so run 5 cannot be a baseline.",
         {"1.1", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = sql("SELECT * FROM Runs ORDER BY rowid");
        trigger(c.mode);
        const QString run = text("run");
        if (c.quarter)
            type("quarter", QString::fromLatin1(c.quarter));
        type("prevhcf", "1.1");
        type("prevet", "");
        type("prevts", "");
        ui::takeCapturedMessages();
        type("oldrun", run);
        enter("oldrun");
        const auto shown = ui::takeCapturedMessages();
        if (c.warning) {
            EXPECT_EQ(shown, (QList<ui::ShownMessage>{
                                 {QString::fromLatin1(c.warning), ui::MessageIcon::Warning}}));
            EXPECT_EQ(sql("SELECT * FROM Runs ORDER BY rowid"), before) << "nothing stored";
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        EXPECT_EQ(text("run"), run);
        EXPECT_EQ(shownBaseline(), c.baseline);
        w<QRadioButton>("Option3")->setChecked(true); // let the focus go
        click(std::string_view(c.mode) == "add" ? "quitbutt" : "canceledits");
        ui::takeCapturedMessages();
    }
}

// A run refused as a baseline does not hold the cursor in the run-number box: leaving
// it asks nothing more, so the racer can take another choice (on a fresh file no run
// may be one). Another number typed is looked up as ever.
TEST_F(BaselineTest, ARefusedRunNumberLetsTheCursorGo) {
    trigger("add");
    doubleClick("Option2");
    type("oldrun", "3"); // run 3 has no 1/4 ET
    enter("oldrun");
    ASSERT_EQ(ui::takeCapturedMessages().size(), 1);
    leave("oldrun");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    w("oldrun")->setFocus(Qt::OtherFocusReason);
    click("calc"); // nor does Calculate with the cursor still there
    for (const auto& m : ui::takeCapturedMessages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("cannot be a baseline")))
            << m.text.toStdString();
    doubleClick("Option3");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_TRUE(checked("Option3"));
    EXPECT_EQ(QApplication::focusWidget(), w("prevhcf"));

    doubleClick("Option2");
    type("oldrun", "2");
    leave("oldrun");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(shownBaseline(), (QStringList{"1.02", "10.12", "1.2"}));
}

TEST_F(BaselineTest, UserDefinedMovesFocusAndChangesNothing) {
    trigger("edit");
    type("prevhcf", "1.1");
    doubleClick("Option3");
    EXPECT_EQ(QApplication::focusWidget(), w("prevhcf"));
    EXPECT_EQ(text("prevhcf"), "1.1");
    EXPECT_EQ(flags(), (QStringList{"0", "0", "1"}));
}

TEST_F(BaselineTest, NoRunChangesInView) {
    // In VIEW, the copy, the option button and both ways of looking up a run are tried in turn,
    // and the whole table must stay equal to this snapshot.
    const auto before = sql("SELECT * FROM Runs ORDER BY rowid");
    doubleClick("Option1");
    w<QRadioButton>("Option2")->setChecked(true);
    type("oldrun", "2");
    enter("oldrun");
    leave("oldrun");
    EXPECT_EQ(sql("SELECT * FROM Runs ORDER BY rowid"), before);
    EXPECT_EQ(text("run"), "5");
}

// Has no SetUp() of its own, so the test opens its own runs in place of the five samples.
class DuplicateRunTest : public SheetTest {};

TEST_F(DuplicateRunTest, LookupReturnsToTheFirstOfTwoRunsSharingANumber) {
    // The two runs numbered 2 are told apart by their quarter, 10.2 or 10.3, since the run box
    // shows 2 for both.
    std::vector<RunFields> runs = {{{"run", "1"}, {"quarter", "10.1"}, {"hcf", "1.01"}},
                                   {{"run", "2"}, {"quarter", "10.2"}},
                                   {{"run", "2"}, {"quarter", "10.3"}}};
    open({{"Runs", runs}});
    trigger("edit"); // entering EDIT itself finds the first run numbered 2
    ASSERT_EQ(text("quarter"), "10.2");
    click("navnext");
    ASSERT_EQ(text("quarter"), "10.3");
    type("oldrun", "1");
    enter("oldrun");
    EXPECT_EQ(text("run"), "2");
    EXPECT_EQ(text("quarter"), "10.2") << "the first of the two runs numbered 2";
    EXPECT_EQ(text("prevet"), "10.1");
}

} // namespace
