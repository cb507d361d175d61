// The baseline's option flags and copies without a window: the choice recorded by a
// double click, the buttons following the flags, what a run number typed reads as, and
// the previous-run copy and run-number lookup on a temporary database file, with what
// the racer is told and what the file holds afterwards.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/baselinechoice.h"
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
        {{"1", "0", "0"}, {true, false, false}},
        {{"0", "1", "0"}, {false, true, false}},
        {{"", "", ""}, {false, false, false}},       // a run without flags: none
        {{" 1 ", "1.0", "2"}, {true, true, false}},  // read leniently: 1 is 1
        {{"-1", "1x", "0"}, {false, true, false}},   // "1x" reads as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::optionsOfFlags(c.flags), c.on)
            << c.flags[0].toStdString() << "," << c.flags[1].toStdString() << ","
            << c.flags[2].toStdString();
}

TEST(RunNumbers, OnlyAWholeTextOfAWholeNumberNamesARun) {
    const std::pair<const char*, std::optional<int>> typed[] = {
        {"5", 5},         {" 12 ", 12},         {"2.0", 2},        {"-3", -3},
        {"32767", 32767}, {"-32768", -32768},   {"32768", {}},     {"2.5", {}},
        {" 2.5 ", {}},    {"5x", {}},           {"", {}},          {"1o", {}},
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

// --- On a run database ---------------------------------------------------------------

class BaselineStepTest : public sessiontest::RunsSession {
protected:
    // What the sheet holds of the run being entered, handed over before the step.
    std::vector<std::pair<std::string, std::optional<std::string>>> typed_;
    std::function<void()> handOver() {
        return [this] {
            for (const auto& [field, text] : typed_)
                s().setValue(field, text);
            typed_.clear();
        };
    }
    static std::vector<std::string> texts(const sheet::Session::Baseline& b) {
        return {b.hcf.toStdString(), b.quarter.toStdString(), b.tsused.toStdString()};
    }
};

TEST_F(BaselineStepTest, PreviousRunWhileAddingStoresTheNewRunAndKeepsItCurrent) {
    add();
    typed_ = {{"quarter", "10.61"}, {"option1", "1"}, {"option2", "0"}, {"option3", "0"}};
    const auto step = sheet::previousRunBaseline(s(), handOver());
    ASSERT_EQ(step.kind, Kind::Copied);
    EXPECT_EQ(texts(step.baseline), (std::vector<std::string>{"1.05", "10.55", "1.5"}));
    EXPECT_TRUE(step.message.isEmpty());
    EXPECT_EQ(shown("run"), "6") << "the new run stays current";
    EXPECT_EQ(sql("SELECT quarter, option1, option2, option3 FROM Runs WHERE run=6"),
              (std::vector<Row>{{"10.61", "1", "0", "0"}}));
    // The same source again, and Quit 'ADD' takes the run the copy stored away.
    EXPECT_EQ(texts(sheet::previousRunBaseline(s(), handOver()).baseline),
              (std::vector<std::string>{"1.05", "10.55", "1.5"}));
    s().quitAdd();
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "5");
}

TEST_F(BaselineStepTest, PreviousRunWhileEditing) {
    storetest::execSql(file_, "UPDATE Runs SET quarter = '10.120' WHERE run = 2");
    rebind();
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {"1", "0", "0"}},          // the first run has none before it
        {3, {"1.02", "10.12", "1.2"}}, // the copy rule normalises 10.120
    };
    for (const auto& [run, baseline] : cases) {
        edit(run);
        const auto step = sheet::previousRunBaseline(s(), handOver());
        ASSERT_EQ(step.kind, Kind::Copied) << run;
        EXPECT_EQ(texts(step.baseline), baseline) << run;
        EXPECT_EQ(shown("run"), std::to_string(run));
        s().rollbackEdit();
        s().reopenAt(s().place());
    }
}

// A source run whose HCF, 1/4 ET or TS setting Used is missing or no number is no
// baseline: nothing is copied or stored, and the racer is told why.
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
        rebind();
        const auto before = runs("*");
        add();
        typed_ = {{"quarter", "10.61"}, {"prevhcf", "1.1"}};
        const auto step = c.byNumber ? sheet::lookupRunBaseline(s(), handOver(), "5", "6")
                                     : sheet::previousRunBaseline(s(), handOver());
        EXPECT_EQ(step.kind, Kind::Refused);
        EXPECT_EQ(step.message.toStdString(), c.warning);
        EXPECT_EQ(shown("run"), "6");
        EXPECT_EQ(runs("*"), before) << "nothing stored early";
        s().quitAdd();
    }
}

TEST_F(BaselineStepTest, LookupByRunNumberCopiesItAndComesBack) {
    storetest::execSql(file_, "UPDATE Runs SET quarter = '10.120' WHERE run = 2");
    rebind();
    edit(5);
    for (int twice = 0; twice < 2; ++twice) { // leaving the box repeats it alike
        const auto step = sheet::lookupRunBaseline(s(), handOver(), "2", "5");
        ASSERT_EQ(step.kind, Kind::Copied);
        EXPECT_EQ(texts(step.baseline), (std::vector<std::string>{"1.02", "10.12", "1.2"}));
        EXPECT_EQ(shown("run"), "5");
    }
}

TEST_F(BaselineStepTest, LookupRefusesWhatIsNoRunNumber) {
    for (const char* typed : {"999", "5x", "", " 2.5 "}) {
        SCOPED_TRACE(typed);
        edit(4);
        const auto step = sheet::lookupRunBaseline(s(), handOver(), typed, "4");
        EXPECT_EQ(step.kind, Kind::NotFound);
        EXPECT_EQ(step.message, "You must enter a valid run number.");
        EXPECT_TRUE(step.back);
        EXPECT_EQ(shown("run"), "4") << "the current run stays current";
        s().rollbackEdit();
        s().reopenAt(s().place());
    }
    EXPECT_EQ(sql("SELECT prevhcf, prevet, prevts, option1, option2, option3 FROM Runs "
                  "WHERE run = 4"),
              (std::vector<Row>{{std::nullopt, std::nullopt, std::nullopt, "0", "0", "1"}}));
}

TEST_F(BaselineStepTest, LookupWhileAddingStoresTheNewRunAndKeepsIt) {
    add();
    typed_ = {{"tempc", "21"}};
    EXPECT_EQ(sheet::lookupRunBaseline(s(), handOver(), "999", "6").kind, Kind::NotFound);
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6") << "the refresh stored it";
    EXPECT_EQ(shown("run"), "6");
    const auto step = sheet::lookupRunBaseline(s(), handOver(), "1", "6");
    ASSERT_EQ(step.kind, Kind::Copied);
    EXPECT_EQ(texts(step.baseline), (std::vector<std::string>{"1.01", "10.51", "1.1"}));
    EXPECT_EQ(shown("run"), "6");
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    EXPECT_EQ(sql("SELECT tempc FROM Runs WHERE run = 6")[0][0], "21");
}

// The run on the sheet named as its own baseline is read as handed over: a new run has
// no figures yet, a typo typed just now is no number.
TEST_F(BaselineStepTest, TheRunOnTheSheetAsItsOwnBaseline) {
    struct Case {
        const char* name;
        bool adding;         // run 6 being added, else run 5 edited
        const char* quarter; // typed into it first (nullptr: nothing)
        const char* warning; // nullptr: its own figures are copied
        std::vector<std::string> baseline;
    };
    const Case cases[] = {
        {"NewRun", true, nullptr, "Run 6 has no HCF, so run 6 cannot be a baseline.", {}},
        {"TypoTypedJustNow", false, "1o.52",
         "Run 5's 1/4 ET \"1o.52\" is not a number, so run 5 cannot be a baseline.", {}},
        {"Numbers", false, "10.61", nullptr, {"1.05", "10.61", "1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = runs("*");
        if (c.adding)
            add();
        else
            edit(5);
        const std::string run = shown("run");
        if (c.quarter)
            typed_ = {{"quarter", c.quarter}};
        const auto step = sheet::lookupRunBaseline(s(), handOver(), QString::fromStdString(run),
                                                   QString::fromStdString(run));
        if (c.warning) {
            EXPECT_EQ(step.kind, Kind::Refused);
            EXPECT_EQ(step.message.toStdString(), c.warning);
            if (c.adding) {
                EXPECT_EQ(runs("*"), before) << "nothing stored";
            }
        } else {
            ASSERT_EQ(step.kind, Kind::Copied);
            EXPECT_EQ(texts(step.baseline), c.baseline);
        }
        EXPECT_EQ(shown("run"), run);
        if (c.adding) {
            s().quitAdd();
        } else {
            s().rollbackEdit();
            s().reopenAt(s().place());
        }
    }
}

TEST_F(BaselineStepTest, NoRunChangesInViewOrQuery) {
    const auto before = runs("*");
    for (const bool query : {false, true}) {
        if (query)
            s().blankQuery();
        EXPECT_EQ(sheet::previousRunBaseline(s(), handOver()).kind, Kind::NoRun);
        const auto step = sheet::lookupRunBaseline(s(), handOver(), "2", "5");
        EXPECT_EQ(step.kind, Kind::NoRun);
        EXPECT_TRUE(step.message.isEmpty());
    }
    EXPECT_EQ(runs("*"), before);
}

TEST_F(BaselineStepTest, LookupReturnsToTheFirstOfTwoRunsSharingANumber) {
    storetest::execSql(file_, "UPDATE Runs SET run = 2, quarter = '10.3' WHERE run = 3");
    rebind();
    edit(2); // entering EDIT finds the first run numbered 2
    s().step(store::Step::Next);
    ASSERT_EQ(shown("quarter"), "10.3");
    const auto step = sheet::lookupRunBaseline(s(), handOver(), "1", "2");
    ASSERT_EQ(step.kind, Kind::Copied);
    EXPECT_EQ(shown("quarter"), "10.52") << "the first of the two runs numbered 2";
    EXPECT_EQ(step.baseline.quarter, "10.51");
}

} // namespace
