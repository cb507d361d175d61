// The baseline's option flags and copies without a window: the choice recorded by a
// double click, the buttons following the flags, what a run number typed reads as, and
// the previous-run copy and run-number lookup on the form over a temporary database
// file, with what the racer is told and what the file holds afterwards.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/baselinechoice.h"
#include "sheet/formrules.h"
#include "sheet/runform.h"
#include "tests/sheet/sessionfixture.h"

namespace {

using sheet::BaselineStep;
using sheet::Mode;
using sheet::OptionFlags;
using Kind = BaselineStep::Kind;
using sessiontest::Row;

TEST(OptionFlags, ADoubleClickRecordsTheChoice) {
    struct Case {
        OptionFlags before;
        int which;
        bool selected;
        OptionFlags after;
    };
    const Case cases[] = {
        {{"0", "0", "1"}, 0, true, {"1", "0", "0"}},
        {{"", "", ""}, 1, true, {"0", "1", "0"}},
        {{"1", "0", "0"}, 2, true, {"0", "0", "1"}},
        // Not selected: only its own flag is cleared.
        {{"1", "1", "1"}, 1, false, {"1", "0", "1"}},
        {{"", "", ""}, 2, false, {"", "", "0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::recordChoice(c.before, c.which, c.selected), c.after)
            << c.which << (c.selected ? " selected" : " not selected");
    EXPECT_EQ(sheet::runNumberFlags(), (OptionFlags{"0", "1", "0"}));
}

TEST(OptionFlags, TheButtonsFollowTheFlagsThatReadOne) {
    struct Case {
        OptionFlags flags;
        std::array<bool, 3> on;
    };
    const Case cases[] = {
        {{"1", "0", "0"}, {true, false, false}},    {{"0", "1", "0"}, {false, true, false}},
        {{"", "", ""}, {false, false, false}},      // a run without flags: none
        {{" 1 ", "1.0", "2"}, {true, true, false}}, // read leniently: 1 is 1
        {{"-1", "1x", "0"}, {false, true, false}},  // "1x" reads as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::optionsOfFlags(c.flags), c.on)
            << c.flags[0].toStdString() << "," << c.flags[1].toStdString() << ","
            << c.flags[2].toStdString();
}

TEST(RunNumbers, OnlyAWholeTextOfAWholeNumberNamesARun) {
    const std::pair<const char*, std::optional<int>> typed[] = {
        {"5", 5},         {" 12 ", 12},       {"2.0", 2},    {"-3", -3},
        {"32767", 32767}, {"-32768", -32768}, {"32768", {}}, {"2.5", {}},
        {" 2.5 ", {}},    {"5x", {}},         {"", {}},      {"1o", {}},
    };
    for (const auto& [text, want] : typed)
        EXPECT_EQ(sheet::typedRunNumber(QString::fromLatin1(text)), want) << "'" << text << "'";
    // The run on the sheet is read leniently and rounded, a tie to even.
    EXPECT_EQ(sheet::shownRunNumber("6"), 6);
    EXPECT_EQ(sheet::shownRunNumber("6.5"), 6);
    EXPECT_EQ(sheet::shownRunNumber(""), 0);
    EXPECT_EQ(sheet::shownRunNumber("40000"), std::nullopt);
}

TEST(OptionUse, EachButtonSaysWhatADoubleClickDoes) {
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sheet::optionUse(i).startsWith("A click selects it; a double click ")) << i;
    EXPECT_TRUE(sheet::optionUse(0).contains("previous run's HCF, 1/4 ET and TS setting used"));
    EXPECT_TRUE(sheet::optionUse(1).contains("type the run and press Enter"));
    EXPECT_TRUE(sheet::optionUse(2).contains("type the figures yourself"));
}

// --- On the form over a run database ---------------------------------------------------

class BaselineStepTest : public sessiontest::RunsSession {
protected:
    void SetUp() override {
        RunsSession::SetUp();
        form_ = std::make_unique<sheet::RunForm>(s());
        form_->load();
    }
    void TearDown() override {
        form_.reset();
        RunsSession::TearDown();
    }
    void rebindAll() {
        form_.reset();
        rebind();
        form_ = std::make_unique<sheet::RunForm>(s());
        form_->load();
    }
    sheet::RunForm& form() { return *form_; }
    void type(std::string_view field, const char* text) {
        form().set(field, QString::fromLatin1(text), sheet::Origin::Racer);
    }
    QString value(std::string_view field) { return form().value(field); }
    std::vector<std::string> baseline() {
        return {value("prevhcf").toStdString(), value("prevet").toStdString(),
                value("prevts").toStdString()};
    }
    std::vector<std::string> flags() {
        const auto f = sheet::optionFlags(form());
        return {f[0].toStdString(), f[1].toStdString(), f[2].toStdString()};
    }
    void editOn(int run) {
        edit(run);
        form().load();
    }
    void addNew() {
        add();
        form().load();
    }
    // Leaves EDIT or ADD as Cancel Edits and Quit 'ADD' do, the last run shown.
    void leave() {
        if (s().mode() == Mode::Add) {
            s().quitAdd();
        } else {
            s().rollbackEdit();
            s().reopenAt(s().place());
        }
        s().toLastRun();
        form().load();
    }
    // A lookup as the racer makes it: the number typed into `oldrun`, then Enter.
    BaselineStep lookup(const char* typed, bool fromEnter = true) {
        type("oldrun", typed);
        return sheet::lookupRunBaseline(form(), s(), fromEnter);
    }
    // Save: in ADD the run stored, in EDIT committed.
    void save() {
        form().flush();
        if (s().mode() == Mode::Add) {
            s().saveAdd();
        } else {
            s().afterSave(s().saveEdit());
        }
        form().load();
    }
    Row baselineOf(int run) {
        const auto rows = sql("SELECT prevhcf, prevet, prevts, option1, option2, option3 FROM "
                              "Runs WHERE run=" +
                              std::to_string(run));
        return rows.empty() ? Row{} : rows[0];
    }

    std::unique_ptr<sheet::RunForm> form_;
};

TEST_F(BaselineStepTest, PreviousRunWhileAddingStoresTheNewRunAtOnce) {
    addNew();
    type("quarter", "10.61");
    type("oldrun", "3");
    const auto out = sheet::doubleClickOption(form(), s(), 0, true);
    ASSERT_EQ(out.step.kind, Kind::Copied);
    EXPECT_TRUE(out.focus.empty());
    EXPECT_EQ(value("run"), "6") << "the new run stays current";
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.05", "10.55", "1.5"}));
    EXPECT_EQ(flags(), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(value("oldrun"), "");
    EXPECT_EQ(sheet::optionsOfFlags(sheet::optionFlags(form())),
              (std::array<bool, 3>{true, false, false}));
    // Stored at once, with what was typed and its flags.
    EXPECT_EQ(sql("SELECT quarter, option1, option2, option3 FROM Runs WHERE run=6"),
              (std::vector<Row>{{"10.61", "1", "0", "0"}}));

    // The same source again; Save stores the baseline with its flags, once.
    EXPECT_EQ(sheet::doubleClickOption(form(), s(), 0, true).step.kind, Kind::Copied);
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.05", "10.55", "1.5"}));
    save();
    EXPECT_EQ(baselineOf(6), (Row{"1.05", "10.55", "1.5", "1", "0", "0"}));
    EXPECT_EQ(sql("SELECT count(*) FROM Runs WHERE run=6")[0][0], "1");
}

TEST_F(BaselineStepTest, QuitAddDropsARunTheCopyStored) {
    addNew();
    ASSERT_EQ(sheet::doubleClickOption(form(), s(), 0, true).step.kind, Kind::Copied);
    ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    leave();
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "5");
    EXPECT_EQ(value("run"), "5");
}

TEST_F(BaselineStepTest, PreviousRunWhileEditing) {
    storetest::execSql(file_, "UPDATE Runs SET quarter = '10.120' WHERE run = 2");
    rebindAll();
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {"1", "0", "0"}},          // the first run has none before it
        {3, {"1.02", "10.12", "1.2"}}, // the copy rule normalises 10.120
    };
    for (const auto& [run, want] : cases) {
        SCOPED_TRACE(run);
        editOn(run);
        ASSERT_EQ(sheet::doubleClickOption(form(), s(), 0, true).step.kind, Kind::Copied);
        EXPECT_EQ(value("run"), QString::number(run));
        EXPECT_EQ(baseline(), want);
        save();
        EXPECT_EQ(baselineOf(run), (Row{want[0], want[1], want[2], "1", "0", "0"}));
    }
}

// A source run whose HCF, 1/4 ET or TS setting Used is missing or no number is no
// baseline: nothing is copied or stored, the flags are back as they were.
TEST_F(BaselineStepTest, ASourceFigureThatIsNoNumberIsNoBaseline) {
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
        {"NoQuarter", "quarter", nullptr, false,
         "Run 5 has no 1/4 ET, so run 5 cannot be a baseline."},
        {"NoHcf", "hcf", nullptr, true, "Run 5 has no HCF, so run 5 cannot be a baseline."},
        {"TypoTsUsed", "tsused", "1.2.3", true,
         "Run 5's TS setting Used \"1.2.3\" is not a number, so run 5 cannot be a baseline."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string update = "UPDATE Runs SET hcf='1.05', quarter='10.55', tsused='1.5' "
                             "WHERE run=5; UPDATE Runs SET ";
        update.append(c.field).append(c.text ? "='" : "=NULL");
        if (c.text)
            update.append(c.text).append("'");
        storetest::execSql(file_, update.append(" WHERE run=5"));
        rebindAll();
        const auto before = runs("*");
        addNew();
        type("quarter", "10.61");
        type("prevhcf", "1.1");
        const BaselineStep step =
            c.byNumber ? lookup("5") : sheet::doubleClickOption(form(), s(), 0, true).step;
        EXPECT_EQ(step.kind, Kind::Refused);
        EXPECT_EQ(step.message.toStdString(), c.warning);
        EXPECT_EQ(value("run"), "6");
        EXPECT_EQ(baseline(), (std::vector<std::string>{"1.1", "", ""}));
        EXPECT_EQ(flags(), (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(value("quarter"), "10.61") << "what was typed stays";
        EXPECT_EQ(runs("*"), before) << "nothing stored early";
        leave();
    }
}

TEST_F(BaselineStepTest, LookupByRunNumber) {
    storetest::execSql(file_, "UPDATE Runs SET quarter = '10.120' WHERE run = 2");
    rebindAll();
    editOn(5);
    EXPECT_EQ(sheet::doubleClickOption(form(), s(), 1, true).focus, "oldrun");
    const auto step = lookup("2");
    ASSERT_EQ(step.kind, Kind::Copied);
    EXPECT_EQ(value("run"), "5");
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.02", "10.12", "1.2"}));
    EXPECT_EQ(flags(), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_EQ(value("oldrun"), "2");
    // Leaving the box repeats the same lookup with the same result.
    EXPECT_EQ(sheet::lookupRunBaseline(form(), s(), false).kind, Kind::Copied);
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.02", "10.12", "1.2"}));
    EXPECT_EQ(value("oldrun"), "2");
    save();
    EXPECT_EQ(baselineOf(5), (Row{"1.02", "10.12", "1.2", "0", "1", "0"}));
    EXPECT_EQ(sql("SELECT oldrun FROM Runs WHERE run=5")[0][0], "2");
}

TEST_F(BaselineStepTest, LeavingTheBoxRecordsNoFlags) {
    editOn(5);
    ASSERT_EQ(lookup("2", false).kind, Kind::Copied);
    EXPECT_EQ(flags(), (std::vector<std::string>{"0", "0", "1"})) << "as the run held them";
}

TEST_F(BaselineStepTest, LookupRefusesWhatIsNoRunNumber) {
    for (const char* typed : {"999", "5x", "", " 2.5 "}) {
        SCOPED_TRACE(typed);
        editOn(4);
        const auto step = lookup(typed);
        EXPECT_EQ(step.kind, Kind::NotFound);
        EXPECT_EQ(step.message, "You must enter a valid run number.");
        EXPECT_EQ(value("run"), "4") << "the current run stays current";
        EXPECT_EQ(value("oldrun"), "");
        leave();
    }
    EXPECT_EQ(baselineOf(4), (Row{std::nullopt, std::nullopt, std::nullopt, "0", "0", "1"}));
}

TEST_F(BaselineStepTest, LookupWhileAddingStoresTheNewRunAndKeepsIt) {
    addNew();
    type("tempc", "21");
    EXPECT_EQ(lookup("999").kind, Kind::NotFound);
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6") << "the refresh stored it";
    EXPECT_EQ(value("run"), "6");
    EXPECT_EQ(value("tempc"), "21");
    ASSERT_EQ(lookup("1").kind, Kind::Copied);
    EXPECT_EQ(value("run"), "6");
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.01", "10.51", "1.1"}));
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    save();
    EXPECT_EQ(baselineOf(6), (Row{"1.01", "10.51", "1.1", "0", "1", "0"}));
    EXPECT_EQ(value("run"), "6") << "the last run stored (the view begins the next)";
    s().quitAdd();
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
}

// The run on the sheet named as its own baseline is read as it stands, with what was
// typed into it: a new run has no figures yet, a typo typed just now is no number.
TEST_F(BaselineStepTest, TheRunOnTheSheetAsItsOwnBaseline) {
    struct Case {
        const char* name;
        bool adding;         // run 6 being added, else run 5 edited
        const char* quarter; // typed into it first (nullptr: nothing)
        const char* warning; // nullptr: its own figures are copied
        std::vector<std::string> baseline;
    };
    const Case cases[] = {
        {"NewRun",
         true,
         nullptr,
         "Run 6 has no HCF, so run 6 cannot be a baseline.",
         {"1.1", "", ""}},
        {"TypoTypedJustNow",
         false,
         "1o.52",
         "Run 5's 1/4 ET \"1o.52\" is not a number, so run 5 cannot be a baseline.",
         {"1.1", "", ""}},
        {"Numbers", false, "10.61", nullptr, {"1.05", "10.61", "1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = runs("*");
        if (c.adding) {
            addNew();
        } else {
            editOn(5);
        }
        const std::string run = value("run").toStdString();
        if (c.quarter)
            type("quarter", c.quarter);
        type("prevhcf", "1.1");
        type("prevet", "");
        type("prevts", "");
        const auto step = lookup(run.c_str());
        if (c.warning) {
            EXPECT_EQ(step.kind, Kind::Refused);
            EXPECT_EQ(step.message.toStdString(), c.warning);
            EXPECT_EQ(runs("*"), before) << "nothing stored";
        } else {
            EXPECT_EQ(step.kind, Kind::Copied);
        }
        EXPECT_EQ(value("run").toStdString(), run);
        EXPECT_EQ(baseline(), c.baseline);
        leave();
    }
}

TEST_F(BaselineStepTest, UserDefinedMovesTheCursorAndChangesNothing) {
    editOn(5);
    type("prevhcf", "1.1");
    type("oldrun", "3");
    const auto out = sheet::doubleClickOption(form(), s(), 2, true);
    EXPECT_EQ(out.step.kind, Kind::NoRun);
    EXPECT_EQ(out.focus, "prevhcf");
    EXPECT_EQ(value("prevhcf"), "1.1");
    EXPECT_EQ(value("oldrun"), "3");
    EXPECT_EQ(flags(), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_TRUE(sheet::doubleClickOption(form(), s(), 2, false).focus.empty())
        << "not selected: the cursor stays";
    EXPECT_EQ(flags(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(BaselineStepTest, NoRunChangesInViewOrQuery) {
    const auto before = runs("*");
    for (const bool query : {false, true}) {
        SCOPED_TRACE(query ? "QUERY" : "VIEW");
        if (query) {
            s().blankQuery();
            form().load();
        }
        type("oldrun", "2");
        const auto out = sheet::doubleClickOption(form(), s(), 0, true);
        EXPECT_EQ(out.step.kind, Kind::NoRun);
        EXPECT_EQ(flags(), (std::vector<std::string>{"1", "0", "0"})) << "the choice shows";
        EXPECT_EQ(value("oldrun"), "");
        const auto step = lookup("2");
        EXPECT_EQ(step.kind, Kind::NoRun);
        EXPECT_TRUE(step.message.isEmpty());
        EXPECT_EQ(value("oldrun"), "2");
        form().flush();
    }
    EXPECT_EQ(runs("*"), before);
}

TEST_F(BaselineStepTest, LookupReturnsToTheFirstOfTwoRunsSharingANumber) {
    storetest::execSql(file_, "UPDATE Runs SET run = 2, quarter = '10.3' WHERE run = 3");
    rebindAll();
    editOn(2); // finds the first run numbered 2
    s().step(store::Step::Next);
    form().load();
    ASSERT_EQ(value("quarter"), "10.3");
    ASSERT_EQ(lookup("1").kind, Kind::Copied);
    EXPECT_EQ(value("run"), "2");
    EXPECT_EQ(value("quarter"), "10.52") << "the first of the two runs numbered 2";
    EXPECT_EQ(value("prevet"), "10.51");
}

// A run refused as a baseline does not hold the cursor in the run-number box: leaving
// it looks nothing up again, so the racer can take another choice; another number
// typed is looked up as ever, and so is any number after a lookup that was no refusal.
TEST_F(BaselineStepTest, ARefusedRunNumberIsNotLookedUpAgainOnLeaving) {
    storetest::execSql(file_, "UPDATE Runs SET quarter = NULL WHERE run = 3");
    rebindAll();
    addNew();
    sheet::RunNumberBox box;
    type("oldrun", "3");
    EXPECT_TRUE(box.looksUpOnLeaving(form(), true));
    EXPECT_FALSE(box.looksUpOnLeaving(form(), false)) << "only while Use Run No. is selected";
    ASSERT_TRUE(box.begin());
    EXPECT_FALSE(box.begin()) << "one lookup at a time";
    const auto refused = sheet::lookupRunBaseline(form(), s(), true);
    ASSERT_EQ(refused.kind, Kind::Refused);
    box.lookedUp(refused, "3");
    EXPECT_FALSE(box.looksUpOnLeaving(form(), true));
    type("oldrun", "2");
    EXPECT_TRUE(box.looksUpOnLeaving(form(), true));
    ASSERT_TRUE(box.begin());
    const auto copied = sheet::lookupRunBaseline(form(), s(), false);
    ASSERT_EQ(copied.kind, Kind::Copied);
    box.lookedUp(copied, "2");
    EXPECT_TRUE(box.looksUpOnLeaving(form(), true)) << "leaving repeats a lookup that copied";
    EXPECT_EQ(baseline(), (std::vector<std::string>{"1.02", "10.52", "1.2"}));
}

} // namespace
