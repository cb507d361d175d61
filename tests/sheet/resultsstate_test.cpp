// What the sheet says of Calculate's results, without a window: results the readings
// have moved away from, a TS setting Calculate left as it was, a stored run's results,
// predictions no car can run and Save's question before a slip figure that is no number.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/sheetcalc.h"
#include "sheet/resultsstate.h"

namespace {

using sheet::ResultsLook;
using sheet::ResultsState;

// Calculate's inputs as the sheet lists them: pressmb, presshg, tempc, tempf, humid,
// wetbulb, wetbulbf, prevhcf, prevet, prevts, class, tsratio.
const QStringList kInputs = {"1000", "29.53", "20",   "68",  "50",   "",
                             "",     "1.02",  "10.5", "1.2", "10.4", "0.03"};

QStringList with(int at, const QString& text) {
    QStringList in = kInputs;
    in[at] = text;
    return in;
}

int outOfDate(const ResultsLook& look) {
    int n = 0;
    for (const auto r : sheet::kResultFields)
        n += look.outOfDate(r) ? 1 : 0;
    return n;
}

TEST(ResultsState, AChangeOfAnyInputAfterCalculateGreysEveryResult) {
    for (int i = 0; i < kInputs.size(); ++i) {
        SCOPED_TRACE(i);
        ResultsState state;
        state.calculated(kInputs, {}, false);
        const auto fresh = state.look(kInputs);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(outOfDate(*fresh), 0);
        EXPECT_EQ(fresh->note, "");
        const auto look = state.look(with(i, "7"));
        ASSERT_TRUE(look);
        EXPECT_TRUE(look->stale);
        EXPECT_EQ(outOfDate(*look), 5);
        EXPECT_EQ(look->note, QString::fromLatin1(calc::kResultsStale));
        // Typed back as it was: the results fit again, with Calculate's own note.
        EXPECT_FALSE(state.look(kInputs)->stale);
    }
}

TEST(ResultsState, WhatEndsTheMark) {
    ResultsState state;
    state.calculated(kInputs, "No class index: the TS setting was not worked out.", false);
    const QStringList changed = with(10, "10.5");
    ASSERT_TRUE(state.look(changed)->stale);
    state.calculated(changed, "", false); // the next Calculate
    EXPECT_FALSE(state.look(changed)->stale);
    state.shown(changed, false); // another run shown, a mode begun: nothing said
    EXPECT_FALSE(state.look(with(10, "10.6")));
    // Calculate's note stands while the readings stay.
    state.calculated(kInputs, "No baseline ET: only the air was worked out.", false);
    EXPECT_EQ(state.look(kInputs)->note, "No baseline ET: only the air was worked out.");
    EXPECT_EQ(ResultsState().look(kInputs), std::nullopt) << "no Calculate, nothing said";
}

TEST(ResultsState, ATsSettingCalculateLeftAsItWasIsGrey) {
    ResultsState state;
    state.calculated(kInputs, "No class index: the TS setting was not worked out.", true);
    const auto look = state.look(kInputs);
    ASSERT_TRUE(look);
    EXPECT_FALSE(look->stale);
    for (const auto r : sheet::kResultFields)
        EXPECT_EQ(look->outOfDate(r), r == "predts") << r;
}

// A stored run's results came of its readings: changed by the racer, they are marked
// as after Calculate; a twin the sheet fills as the cursor passes is no reading typed,
// and a run without results has nothing to mark.
TEST(ResultsState, AStoredRunsResultsOlderThanItsReadings) {
    ResultsState state;
    state.shown(kInputs, true);
    EXPECT_FALSE(state.look(with(1, "29.5301"))) << "the sheet filled the inHg box";
    state.readingTyped();
    const auto look = state.look(with(4, "80"));
    ASSERT_TRUE(look);
    EXPECT_EQ(outOfDate(*look), 5);
    EXPECT_EQ(look->note, QString::fromLatin1(calc::kResultsStale));

    ResultsState none;
    none.shown(kInputs, false);
    none.readingTyped();
    EXPECT_FALSE(none.look(with(4, "80")));
}

TEST(ResultsState, ARunHoldsResultsOfItsOwnWhenAnyResultIsNotBlank) {
    EXPECT_FALSE(sheet::holdsResults("", "", "", ""));
    EXPECT_FALSE(sheet::holdsResults(" ", "", "\t", ""));
    EXPECT_TRUE(sheet::holdsResults("111", "", "", ""));
    EXPECT_TRUE(sheet::holdsResults("", "", "", "0.5555"));
    EXPECT_TRUE(sheet::holdsResults("", "abc", "", "")) << "a typo is a result too";
}

TEST(Unrunnable, APredictionNoCarCanRunSaysWhy) {
    const QString et = QString::fromLatin1(calc::kUnrunnableEt);
    const QString ts = QString::fromLatin1(calc::kUnrunnableTs);
    const std::pair<const char*, bool> ets[] = {{"-10.5415", true}, {"0", true},
                                                {"10.5415", false}, {"", false},
                                                {"abc", false},     {"0.0001", false}};
    for (const auto& [text, red] : ets)
        EXPECT_EQ(sheet::unrunnableEt(QString::fromLatin1(text)), red ? et : QString()) << text;
    const std::pair<const char*, bool> settings[] = {{"-4.8468", true}, {"-3.4417", true},
                                                     {"0", false},      {"0.7755", false},
                                                     {"", false},       {"-x", false}};
    for (const auto& [text, red] : settings)
        EXPECT_EQ(sheet::unrunnableTs(QString::fromLatin1(text)), red ? ts : QString()) << text;
}

// --- Save's question ------------------------------------------------------------------

std::vector<sheet::SlipFigure> slipOf(std::string_view field, const QString& text,
                                      std::optional<QString> shown = std::nullopt) {
    std::vector<sheet::SlipFigure> slip;
    for (const auto f : sheet::kSlipFields)
        slip.push_back({f, f == field ? text : QString(), f == field ? shown : std::nullopt});
    return slip;
}

TEST(SlipQuestion, SaveAsksBeforeASlipFigureThatIsNoNumber) {
    const std::pair<std::string_view, const char*> captions[] = {
        {"reaction", "Reaction"},    {"sixty", "60'"},
        {"threethirty", "330'"},     {"sixsixty", "660'"},
        {"sixsixtymph", "660' MPH"}, {"thousand", "1000'"},
        {"quarter", "1/4 ET"},       {"quartermph", "1/4 MPH"},
    };
    for (const auto& [field, caption] : captions) {
        SCOPED_TRACE(std::string(field));
        const auto ask = sheet::slipQuestion("3", slipOf(field, "1o.52"), false);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->field, field);
        EXPECT_EQ(ask->question,
                  QStringLiteral("Run 3's %1 \"1o.52\" is not a number. Save anyway?")
                      .arg(QString::fromUtf8(caption)));
        for (const char* fine : {" 1.52 ", "", "  ", ".5e-1"})
            EXPECT_FALSE(sheet::slipQuestion("3", slipOf(field, fine), false)) << fine;
    }
    // The first such figure is named.
    auto slip = slipOf("quartermph", "abc");
    slip[1].text = "1,4";
    EXPECT_EQ(sheet::slipQuestion("3", slip, false)->question,
              "Run 3's 60' \"1,4\" is not a number. Save anyway?");
}

// Moving to another run in EDIT asks only of a figure changed since the run was shown:
// one stored as it is was asked about when it was stored.
TEST(SlipQuestion, OnlyTypedFiguresWhenAskedSo) {
    EXPECT_FALSE(sheet::slipQuestion("1", slipOf("quarter", "1o.52", "1o.52"), true));
    EXPECT_TRUE(sheet::slipQuestion("1", slipOf("quarter", "1o.52", "1o.52"), false));
    EXPECT_TRUE(sheet::slipQuestion("1", slipOf("quarter", "1o.52", "10.52"), true));
    EXPECT_TRUE(sheet::slipQuestion("1", slipOf("quarter", "1o.52"), true)) << "was Null";
}

} // namespace
