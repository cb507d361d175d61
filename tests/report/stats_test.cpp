/*
 * Checks the figures drawn from past runs, from single texts up to the hint shown for a run sheet.
 * evaluate() sorts runs into counted ones and left-out ones with a reason, and separately collects
 * the misses for the dial-in, which need no class index. Those misses feed the summary, the
 * histogram and the two margins; a margin then moves a throttle stop setting or an expected ET,
 * and the hint texts put the result into words. The tables follow that path, and two hand-worked
 * sets of runs from stats_cases.h go through it as a whole.
 */
#include "report/stats.h"
#include "stats_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace report;

namespace {

// Times such as 10.42 and 10.41 have no exact binary form, so their differences are compared
// within this tolerance.
constexpr double kTol = 1e-9;

void expectSame(const std::optional<double>& got, const std::optional<double>& want) {
    // Stops before the dereference below when one side is empty. A fatal check in a helper ends
    // the helper alone; the calling test goes on with its next figure.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, kTol);
    }
}

// The defaults use the same TS setting as the baseline, so the expected ET is simply the
// prediction unless a case says otherwise. The order of the arguments is that of the members of
// RunTexts, which are filled by position.
RunTexts run(const char* no, const char* quarter, const char* classIndex, const char* predet,
             const char* prevts = "1", const char* tsused = "1", const char* tsratio = "0.05",
             const char* hcf = "1.02") {
    return {no, quarter, classIndex, predet, prevts, tsused, tsratio, hcf};
}

// The expected ET is the prediction moved by the change of TS, where tsratio is the TS that costs
// 0.01 s. For run 2 that is 10.41 + (1.1 - 1) / 0.05 * 0.01 = 10.43. The miss is the time slip
// less the expected ET, 10.42 - 10.43 = -0.01, and the index miss is the time slip less the class
// index, 10.42 - 10.4 = 0.02.
TEST(Stats, ExpectedEtMissAndIndexMiss) {
    struct Case {
        const char* name;
        RunTexts in;
        std::optional<double> expected, miss, indexMiss;
        // Must be set wherever expected is empty, since the loop then dereferences it, and stays
        // empty for a counted run.
        std::optional<LeftOut> why;
    };
    const Case cases[] = {
        {"setting as predicted", run("1", "10.42", "10.4", "10.41"), 10.41, 0.01, 0.02, {}},
        {"more TS slows the car: 0.1 s of TS at 0.05 s per 0.01 s is 0.02 s",
         run("2", "10.42", "10.4", "10.41", "1", "1.1"),
         10.43,
         -0.01,
         0.02,
         {}},
        {"less TS", run("3", "10.42", "10.4", "10.41", "1.1", "1"), 10.39, 0.03, 0.02, {}},
        {"breakout", run("4", "10.39", "10.4", "10.41"), 10.41, -0.02, -0.01, {}},
        {"tsratio 0, setting unchanged",
         run("5", "10.42", "10.4", "10.41", "1", "1", "0"),
         10.41,
         0.01,
         0.02,
         {}},
        {"tsratio empty, setting unchanged",
         run("6", "10.42", "10.4", "10.41", "1", "1", ""),
         10.41,
         0.01,
         0.02,
         {}},
        {"tsratio 0, setting changed",
         run("7", "10.42", "10.4", "10.41", "1", "1.1", "0"),
         {},
         {},
         {},
         LeftOut::SettingChanged},
        {"no time slip", run("8", "", "10.4", "10.41"), {}, {}, {}, LeftOut::NoTimeSlip},
        {"time slip reads 0", run("9", "0", "10.4", "10.41"), {}, {}, {}, LeftOut::NoTimeSlip},
        {"no class index", run("10", "10.42", " ", "10.41"), {}, {}, {}, LeftOut::NoClassIndex},
        {"no prediction", run("11", "10.42", "10.4", ""), {}, {}, {}, LeftOut::NoPrediction},
        // Advice reads strictly: "10.42 s" is no time, and "1o.52" never the 1 s a
        // lenient reading makes of it.
        {"time slip with a unit",
         run("12", "10.42 s", "10.4", "10.41"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"typo in the time slip",
         run("13", "1o.52", "10.4", "10.41"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"class index no number",
         run("14", "10.42", "10,4", "10.41"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"prediction no number",
         run("15", "10.42", "10.4", "10.41x"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"TS used no number",
         run("16", "10.42", "10.4", "10.41", "1", "l.1"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"baseline TS no number",
         run("17", "10.42", "10.4", "10.41", "1..1"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"TS ratio no number",
         run("18", "10.42", "10.4", "10.41", "1", "1", "o.05"),
         {},
         {},
         {},
         LeftOut::NotANumber},
        {"blanks at either end are fine",
         run("19", " 10.42 ", "10.4", "10.41"),
         10.41,
         0.01,
         0.02,
         {}},
        {"TS ratio and neither TS setting: the prediction stands",
         run("20", "10.42", "10.4", "10.41", "", ""),
         10.41,
         0.01,
         0.02,
         {}},
        {"TS ratio and only the setting used",
         run("21", "10.42", "10.4", "10.41", "", "1.1"),
         {},
         {},
         {},
         LeftOut::NoSetting},
        {"no TS ratio, an empty setting and 0 agree",
         run("22", "10.42", "10.4", "10.41", "", "0", ""),
         10.41,
         0.01,
         0.02,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeftOut why{};
        const auto m = evaluateRun(c.in, &why);
        ASSERT_EQ(m.has_value(), c.expected.has_value());
        if (m) {
            EXPECT_NEAR(m->expected, *c.expected, kTol);
            EXPECT_NEAR(m->miss, *c.miss, kTol);
            EXPECT_NEAR(m->indexMiss, *c.indexMiss, kTol);
            // A breakout is judged against the class index, not the prediction: run 2 is 0.01 s
            // quicker than expected and still none, as it stays 0.02 s above its index.
            EXPECT_EQ(m->breakout(), *c.indexMiss < 0);
            EXPECT_EQ(m->run, c.in.run);
        } else {
            EXPECT_EQ(why, *c.why);
        }
    }
}

TEST(Stats, EvaluateKeepsOrderAndReasons) {
    // The run without a time slip sits between two good ones, which shows that the others close up
    // in their old order and that the one left out keeps its number and reason.
    const auto e = evaluate({run("1", "10.42", "10.4", "10.41"), run("2", "", "10.4", "10.41"),
                             run("3", "10.45", "10.4", "10.41")});
    ASSERT_EQ(e.counted.size(), 2u);
    EXPECT_EQ(e.counted[0].run, "1");
    EXPECT_EQ(e.counted[1].run, "3");
    ASSERT_EQ(e.leftOut.size(), 1u);
    EXPECT_EQ(e.leftOut[0].run, "2");
    EXPECT_EQ(e.leftOut[0].why, LeftOut::NoTimeSlip);
    EXPECT_EQ(leftOutText(LeftOut::NoTimeSlip), "no 1/4 ET");
}

// Fills just the fields the summary cases look at; the expected ET keeps its default.
RunMiss miss(const char* no, double m, double indexMiss) {
    RunMiss r;
    r.run = no;
    r.miss = m;
    r.indexMiss = indexMiss;
    return r;
}

TEST(Stats, Summary) {
    struct Case {
        const char* name;
        std::vector<RunMiss> runs;
        int count, breakouts;
        double share;
        std::optional<double> mean, sd, meanAbs;
        std::optional<std::string> closest;
    };
    // The mean and the spread are those of the miss, while breakouts and the closest run go by the
    // index miss. In "all breakouts" run 2 is closest, its index miss of -0.01 beating -0.03
    // although its miss is the larger. On a tie the first run wins. The spread divides by the runs
    // less one: -0.01 and -0.03 lie 0.01 either side of -0.02, giving sqrt(0.0002 / 1), and a
    // single run has none.
    const Case cases[] = {
        {"no runs", {}, 0, 0, 0, {}, {}, {}, {}},
        {"one run", {miss("4", -0.02, 0.01)}, 1, 0, 0, -0.02, {}, 0.02, "4"},
        {"all breakouts",
         {miss("1", -0.01, -0.03), miss("2", -0.03, -0.01)},
         2,
         2,
         1,
         -0.02,
         std::sqrt(0.0002),
         0.02,
         "2"},
        {"equal values",
         {miss("1", 0.01, 0.02), miss("2", 0.01, 0.02), miss("3", 0.01, 0.02)},
         3,
         0,
         0,
         0.01,
         0,
         0.01,
         "1"},
        {"closest by size, a breakout included",
         {miss("1", 0.01, 0.02), miss("2", -0.01, -0.005), miss("3", 0.03, 0.006)},
         3,
         1,
         1.0 / 3,
         0.01,
         0.02,
         0.05 / 3,
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Summary s = summarize(c.runs);
        EXPECT_EQ(s.runs, c.count);
        EXPECT_EQ(s.breakouts, c.breakouts);
        EXPECT_NEAR(s.breakoutShare, c.share, kTol);
        expectSame(s.meanMiss, c.mean);
        expectSame(s.sdMiss, c.sd);
        expectSame(s.meanAbsMiss, c.meanAbs);
        // Compares run numbers, with an empty value standing for no closest run, so that the case
        // without runs needs no branch of its own.
        EXPECT_EQ(s.closest ? std::optional(s.closest->run) : std::nullopt, c.closest);
    }
}

TEST(Stats, LastRunsTakesTheEnd) {
    std::vector<RunMiss> runs;
    for (int i = 1; i <= 12; ++i)
        runs.push_back(miss(std::to_string(i).c_str(), i, i));
    // Without a count the last ten are taken: of twelve runs, 3 to 12 in their old order. A
    // shorter list comes back whole.
    const auto last = lastRuns(runs);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.front().run, "3");
    EXPECT_EQ(last.back().run, "12");
    EXPECT_EQ(lastRuns({runs.begin(), runs.begin() + 4}).size(), 4u);
    EXPECT_TRUE(lastRuns({}).empty());
}

// The value below which the share p of a standard normal distribution lies, so it is negative for
// p under 0.5. The tolerance is tighter than kTol because the normal estimates multiply this
// figure by the spread.
TEST(Stats, NormalQuantile) {
    const std::pair<double, double> cases[] = {{0.5, 0},
                                               {0.1, -1.2815515655446004},
                                               {0.05, -1.6448536269514722},
                                               {0.975, 1.959963984540054},
                                               {0.01, -2.3263478740408408}};
    for (const auto& [p, z] : cases)
        EXPECT_NEAR(normalQuantile(p), z, 1e-12) << p;
}

TEST(Stats, BreakoutMargin) {
    struct Case {
        const char* name;
        std::vector<double> misses;
        double risk;
        std::optional<double> margin;
        bool normal;
    };
    const std::vector<double> ten = {0.05, -0.03, 0.01, 0.02, -0.01, 0.0, 0.04, 0.03, -0.02, 0.06};
    // From ten runs on the margin is read off the sorted misses: the risk times the number of
    // runs, rounded down, is how many may fall below, and the next miss with its sign turned is
    // the margin. At 20 % of ten, two may fall below, the third lowest is -0.01 and the margin is
    // 0.01. With fewer runs the cut is the mean plus normalQuantile(risk) times the spread: for 0
    // and 0.02 it is 0.01 - 1.2816 * 0.01414 = -0.0081, so the margin is 0.0081.
    const Case cases[] = {
        {"no runs", {}, 10, {}, false},
        {"one run: no spread to estimate", {0.01}, 10, {}, false},
        {"two runs: normal estimate",
         {0.0, 0.02},
         10,
         -(0.01 + normalQuantile(0.1) * std::sqrt(0.0002)),
         true},
        {"equal values: the margin is the miss itself", {0.01, 0.01, 0.01}, 10, -0.01, true},
        {"all breakouts: margin above 0",
         {-0.02, -0.04, -0.03},
         10,
         -(-0.03 + normalQuantile(0.1) * 0.01),
         true},
        // Ten misses sorted: -0.03 -0.02 -0.01 0 0.01 ...; 10 % lets one fall below.
        {"ten runs, 10 %: read off the misses", ten, 10, 0.02, false},
        {"ten runs, 1 %: none may fall below", ten, 1, 0.03, false},
        {"ten runs, 20 %", ten, 20, 0.01, false},
        {"ten runs, 25 %: two and a half rounds down to two", ten, 25, 0.01, false},
        {"twelve equal misses", std::vector<double>(12, 0.004), 10, -0.004, false},
        {"risk 0 is no risk to read", ten, 0, {}, false},
        {"risk 100 is no risk to read", ten, 100, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = breakoutMargin(c.misses, c.risk);
        ASSERT_EQ(m.has_value(), c.margin.has_value());
        if (m) {
            EXPECT_NEAR(m->seconds, *c.margin, kTol);
            EXPECT_EQ(m->normalEstimate, c.normal);
            EXPECT_EQ(m->runs, static_cast<int>(c.misses.size()));
        }
    }
}

TEST(Stats, MarginKeepsTheBreakoutsAtOrUnderTheRisk) {
    // Whatever the risk, the share of past misses that would have broken out with the
    // margin added never passes it, and one step less margin would.
    std::vector<double> misses;
    // The sine gives a fixed, unsorted spread of misses on both sides of 0, the same in each test
    // run.
    for (int i = 0; i < 37; ++i)
        misses.push_back(std::sin(i * 1.7) * 0.03);
    for (int risk = 1; risk <= 50; ++risk) {
        const auto m = breakoutMargin(misses, risk);
        ASSERT_TRUE(m);
        // Two counts pin the cut from both sides. At 10 % the limit is 3.7 of 37 runs, so at most
        // three misses may lie below the cut, and at least four at or below it; a margin larger
        // than needed fails the second check.
        int below = 0, atOrBelow = 0;
        for (double x : misses) {
            // No tolerance is needed, because turning the sign of a double is exact: a margin
            // taken from a miss turns back into that same miss, which then counts as a tie and not
            // as below.
            below += x < -m->seconds;
            atOrBelow += x <= -m->seconds;
        }
        EXPECT_LE(below, risk * 37 / 100.0) << risk;
        EXPECT_GT(atOrBelow, risk * 37 / 100.0) << risk;
    }
}

TEST(Stats, SettingWithMargin) {
    struct Case {
        const char* predts;
        const char* tsratio;
        double margin;
        std::optional<double> setting;
    };
    // A margin in seconds becomes TS at tsratio per 0.01 s: 0.7755 + 0.01 / 0.01 * 0.03 = 0.8055.
    // A positive margin slows the car with more TS. With a ratio of 0 or none, seconds cannot be
    // turned into TS, so there is no setting, even though a margin exists.
    const Case cases[] = {
        {"0.7755", "0.03", 0.01, 0.8055}, {"0.7755", "0.03", -0.01, 0.7455},
        {"0.7755", "0.03", 0, 0.7755},    {"0.7755", "0", 0.01, {}},
        {"0.7755", "", 0.01, {}},         {"", "0.03", 0.01, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.predts) + " / " + c.tsratio);
        expectSame(settingWithMargin(c.predts, c.tsratio, c.margin), c.setting);
    }
}

TEST(Stats, SettingHint) {
    const std::vector<double> ten = {0.05, -0.03, 0.01, 0.02, -0.01, 0.0, 0.04, 0.03, -0.02, 0.06};
    struct Case {
        std::vector<double> misses;
        double risk;
        const char* predts;
        const char* tsratio;
        const char* hint;
    };
    // The ten misses give a margin of 0.02 at 10 %, so the setting is 0.7755 + 2 * 0.03 = 0.8355.
    // Two equal misses of 0.01 give -0.01 and the lower 0.7455, marked as an estimate because
    // fewer than ten runs went into it.
    const Case cases[] = {
        {ten, 10, "0.7755", "0.03", "10 % risk: 0.8355"},
        {ten, 1, "0.7755", "0.03", "1 % risk: 0.8655"},
        {{0.01, 0.01}, 10, "0.7755", "0.03", "10 % risk: 0.7455 (estimate)"},
        {{}, 10, "0.7755", "0.03", "10 % risk: too few runs"},
        {{0.01}, 10, "0.7755", "0.03", "10 % risk: too few runs"},
        {ten, 10, "0.7755", "0", "10 % risk: no TS ratio"},
        {ten, 10, "", "0.03", "10 % risk: no predicted TS setting"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingHint(c.misses, c.risk, c.predts, c.tsratio), c.hint);
}

TEST(Stats, Histogram) {
    EXPECT_TRUE(histogram({}).counts.empty());
    // Equal values have no spread to divide, so they share one bin of width 0; code that divides
    // by the width has to allow for this.
    const Histogram equal = histogram({0.01, 0.01, 0.01});
    EXPECT_EQ(equal.counts, std::vector<int>{3});
    EXPECT_EQ(equal.width, 0);
    // Nine values, three bins of 0.01 from -0.01; the highest value goes in the last.
    const Histogram h = histogram({-0.01, -0.005, 0.0, 0.0, 0.005, 0.012, 0.015, 0.018, 0.02});
    EXPECT_NEAR(h.low, -0.01, kTol);
    EXPECT_NEAR(h.width, 0.01, kTol);
    EXPECT_EQ(h.counts, (std::vector<int>{2, 3, 4}));
}

// The dozen runs the window test shows: the figures are worked out by hand here.
TEST(Stats, TheDozenKnownRuns) {
    // The twelve misses add up to 0.084, so their mean is 0.007; their sizes add up to 0.116. The
    // last ten drop 0.012 and -0.004, leaving 0.076 and one breakout less. At 10 % of twelve, 1.2
    // rounds down to one run below, so the second lowest miss, -0.004, sets the margin of 0.004.
    const auto e = evaluate(reporttest::dozenRuns());
    ASSERT_EQ(e.counted.size(), 12u);
    ASSERT_EQ(e.leftOut.size(), 2u);
    const Summary all = summarize(e.counted);
    EXPECT_EQ(all.breakouts, 3);
    EXPECT_NEAR(*all.meanMiss, 0.007, kTol);
    EXPECT_NEAR(*all.sdMiss, std::sqrt(0.001124 / 11), kTol);
    EXPECT_NEAR(*all.meanAbsMiss, 0.116 / 12, kTol);
    EXPECT_EQ(all.closest->run, "9");
    const Summary last = summarize(lastRuns(e.counted));
    EXPECT_EQ(last.runs, 10);
    EXPECT_EQ(last.breakouts, 2);
    EXPECT_NEAR(*last.meanMiss, 0.0076, kTol);
    EXPECT_NEAR(*last.sdMiss, std::sqrt(0.0009744 / 9), kTol);
    const auto m = breakoutMargin(missesOf(e.counted), 10);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->normalEstimate);
    EXPECT_NEAR(m->seconds, 0.004, kTol);
}

TEST(Stats, LeftOutRunsAreNamedWithTheTextThatIsNoNumber) {
    // The message for a text that cannot be read carries the label of its field and the text
    // itself, so each bad entry here sits in a different field to show that the right one is
    // named.
    const auto e = evaluate(
        {run("7", "1o.52", "10.4", "10.41"), run("8", "10.42", "10.4", "10.41", "1", "1", "o.05"),
         run("9", "10.42", "10.4", "10.41", "", "1.1"), run("10", "", "10.4", "10.41")});
    ASSERT_EQ(e.leftOut.size(), 4u);
    EXPECT_EQ(e.leftOut[0].run, "7");
    EXPECT_EQ(leftOutRunText(e.leftOut[0]), "1/4 ET '1o.52' is not a number");
    EXPECT_EQ(leftOutRunText(e.leftOut[1]), "TS Ratio 'o.05' is not a number");
    EXPECT_EQ(leftOutRunText(e.leftOut[2]), "a TS ratio but no Baseline TS setting");
    EXPECT_EQ(leftOutRunText(e.leftOut[3]), "no 1/4 ET");
}

// The dial-in goes by the miss against the expected ET alone. A run without a class index, which
// evaluateRun leaves out, therefore counts here, while the rules for the time slip, the prediction
// and the TS texts stay the same.
TEST(Stats, DialInCountsRunsWithoutAClassIndex) {
    struct Case {
        const char* name;
        RunTexts in;
        std::optional<double> miss;
        std::optional<LeftOut> why;
    };
    const Case cases[] = {
        {"bracket car: no class index, no TS", run("1", "11.53", "", "11.5", "", "", ""), 0.03, {}},
        {"index car: moved by the TS change",
         run("2", "10.42", "10.4", "10.41", "1", "1.1"),
         -0.01,
         {}},
        {"TS ratio 0 and another setting",
         run("3", "10.42", "", "10.41", "1", "1.1", "0"),
         {},
         LeftOut::SettingChanged},
        {"typo in the time slip",
         run("4", "1o.52", "", "11.5", "", "", ""),
         {},
         LeftOut::NotANumber},
        {"no prediction", run("5", "11.5", "", "", "", "", ""), {}, LeftOut::NoPrediction},
        {"time slip 0", run("6", "0", "", "11.5", "", "", ""), {}, LeftOut::NoTimeSlip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeftOutRun why;
        const auto m = evaluateDialIn(c.in, &why);
        ASSERT_EQ(m.has_value(), c.miss.has_value());
        if (m)
            EXPECT_NEAR(*m, *c.miss, kTol);
        else
            EXPECT_EQ(why.why, *c.why);
    }
}

// The hand-worked bracket season (stats_cases.h) through every case the dial-in meets.
TEST(Stats, DialInMarginOfTheBracketSeason) {
    const auto e = evaluate(reporttest::bracketSeason());
    ASSERT_EQ(e.dialInMisses.size(), 12u);
    ASSERT_EQ(e.dialInLeftOut.size(), 2u);
    EXPECT_TRUE(e.counted.empty()); // no class index: nothing for the index figures
    const std::vector<double> season = e.dialInMisses;
    // Five runs are too few to read the margin off, so this start of the season reaches the normal
    // estimate.
    const std::vector<double> first5(season.begin(), season.begin() + 5);
    // 0.03 -0.02 0.01 0 0.05: mean 0.014, sample variance 0.00292 / 4.
    const double sd5 = std::sqrt(0.00292 / 4);
    const std::vector<double> quicker = {-0.01, -0.02, -0.03, -0.04, -0.05,
                                         -0.06, -0.07, -0.08, -0.09, -0.1};
    struct Case {
        const char* name;
        std::vector<double> misses;
        double risk;
        std::optional<double> margin;
        bool estimate;
        std::optional<double> dial; // for a run expected to run 11.5
    };
    // The dial-in margin is the cut itself, with its sign kept, and is added to the expected ET.
    // At 42 % of twelve runs, 5.04 rounds down to five below, the sixth lowest miss is +0.01 and
    // the dial is 11.51. For the first five runs the cut is 0.014 - 1.2816 * 0.0270 = -0.0206, and
    // 11.4794 is rounded down to 11.47.
    const Case cases[] = {
        {"no runs", {}, 10, {}, false, {}},
        {"one run: no spread", {0.03}, 10, {}, false, {}},
        {"12 runs, 10 %: one may fall below, the second lowest cuts", season, 10, -0.03, false,
         11.47},
        {"12 runs, 1 %: none below: the lowest", season, 1, -0.04, false, 11.46},
        {"12 runs, 8 %: 0.96 of a run rounds down to none", season, 8, -0.04, false, 11.46},
        {"12 runs, 9 %: 1.08 runs, one", season, 9, -0.03, false, 11.47},
        {"12 runs, 20 %", season, 20, -0.02, false, 11.48},
        {"12 runs, 25 %: exactly three", season, 25, -0.01, false, 11.49},
        // Sorted misses 6 and 7 are both +0.01: a run that ties the dial-in is no
        // breakout, so five below is 41.7 %, within 42 % and 50 %.
        {"12 runs, 42 %: a tie at the quantile", season, 42, 0.01, false, 11.51},
        {"12 runs, 50 %", season, 50, 0.01, false, 11.51},
        {"fewer than 10 runs: normal estimate", first5, 10, 0.014 + normalQuantile(0.1) * sd5, true,
         11.47},
        {"all quicker than predicted (every run a breakout at a dial of 11.5)", quicker, 10, -0.09,
         false, 11.41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = dialInMargin(c.misses, c.risk);
        ASSERT_EQ(m.has_value(), c.margin.has_value());
        // Without a margin there is nothing to dial, and the lines below dereference figures that
        // such a case leaves empty.
        if (!m)
            continue;
        EXPECT_NEAR(m->seconds, *c.margin, kTol);
        EXPECT_EQ(m->normalEstimate, c.estimate);
        // It mirrors the TS margin: the same cut seen from the other side.
        EXPECT_NEAR(m->seconds, -breakoutMargin(c.misses, c.risk)->seconds, kTol);
        const auto dial = dialIn(11.5, m->seconds);
        ASSERT_TRUE(dial);
        EXPECT_NEAR(*dial, *c.dial, kTol);
        // An estimate from a few runs makes no promise about how many of those very runs fall
        // below it, so this count is for margins read off the misses.
        if (!m->normalEstimate) {
            // At the dial-in rounded down, no more past runs broke out than the risk allows.
            int below = 0;
            // The small allowance keeps a run that ties the dial-in out of the count, since 11.5 -
            // 0.03 and the rounded 11.47 may differ in their last bits. At 10 % this leaves one
            // run below, within the 1.2 allowed.
            for (double x : c.misses)
                below += 11.5 + x < *dial - 1e-9;
            EXPECT_LE(below, c.risk * static_cast<double>(c.misses.size()) / 100.0);
        }
    }
}

// Rounding up would put the dial-in above the cut and could let more past runs break out than the
// risk allows. The step down tolerates the tiny shortfall of 10.3999999999999 but not that of
// 10.399999, and the text keeps two decimals, as in 10.40.
TEST(Stats, DialInIsRoundedDownToTheHundredth) {
    const std::pair<double, const char*> cases[] = {
        {10.396, "10.39"},
        {10.4, "10.40"},
        {10.399999, "10.39"},
        {10.3999999999999, "10.40"}, // a hundredth held a little short of itself
        {11.47, "11.47"},
        {9.001, "9.00"},
    };
    for (const auto& [value, text] : cases) {
        const auto d = dialIn(value, 0);
        ASSERT_TRUE(d) << value;
        EXPECT_EQ(dialInText(*d), text) << value;
    }
    // Both sides come to 10.39, the left from 10.396. The two fallbacks differ on purpose: if
    // neither call gave a dial-in, equal fallbacks would let the check pass.
    EXPECT_EQ(dialIn(10.4, -0.004).value_or(0), dialIn(10.39, 0).value_or(1));
    EXPECT_FALSE(dialIn(0.005, -0.01)); // below 0: no dial-in
}

TEST(Stats, ExpectedEtOfTheSheetRun) {
    struct Case {
        const char *predet, *prevts, *tsused, *tsratio;
        std::optional<double> et;
    };
    // In the first row the setting used lies 0.4245 below the baseline: 0.4245 / 0.03 * 0.01 =
    // 0.1415 s quicker, so 10.5415 becomes 10.4.
    const Case cases[] = {
        {"10.5415", "1.2", "0.7755", "0.03", 10.4}, // Calculate's run: the class index
        {"11.5", "", "", "", 11.5},                 // bracket car
        {"11.5", "1", "1", "0", 11.5},
        {"11.5", "1", "1.1", "0", {}}, // another setting without a ratio
        {"", "", "", "", {}},
        {"1o.5", "", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.predet);
        expectSame(expectedEt(c.predet, c.prevts, c.tsused, c.tsratio), c.et);
    }
}

TEST(Stats, SheetHint) {
    Evaluation index = evaluate(reporttest::dozenRuns());
    const Evaluation bracket = evaluate(reporttest::bracketSeason());
    // The texts are the predicted ET, the predicted TS setting, the baseline TS, the TS used and
    // the TS ratio. The run is expected at 10.4, and the margin of 0.004 from the dozen runs moves
    // the setting to 0.7755 + 0.4 * 0.03 = 0.7875 and the dial-in to 10.396, rounded down to
    // 10.39.
    const SheetRun calculated{"10.5415", "0.7755", "1.2", "0.7755", "0.03"};
    const SheetRun bracketRun{"11.5", "", "", "", ""};
    EXPECT_EQ(sheetHint(index, 10, calculated), "10 % risk: 0.7875, dial-in 10.39");
    EXPECT_EQ(sheetHint(bracket, 10, bracketRun), "10 % risk: dial-in 11.47");
    EXPECT_EQ(sheetHint(bracket, 1, bracketRun), "1 % risk: dial-in 11.46");
    EXPECT_EQ(sheetHint({}, 10, bracketRun), "10 % risk: too few runs");
    // This run could have both a setting and a dial-in, yet with no runs at all the reason is
    // given once for the two.
    EXPECT_EQ(sheetHint({}, 10, calculated), "10 % risk: too few runs");
    EXPECT_EQ(sheetHint(bracket, 10, SheetRun{}), "10 % risk: no predicted ET");
    // Index runs with a TS ratio, a bracket run database's misses for the dial-in: the
    // TS setting has no misses to go by, the dial-in has.
    EXPECT_EQ(sheetHint(bracket, 10, calculated), "10 % risk: too few runs, dial-in 10.37");
    // A margin no counted miss supports shows nothing: two runs 0.001 s either side of
    // the prediction give, at 1 %, a normal estimate of 0.0033 s, past twice the largest
    // miss; at 10 % (0.0018 s) it stays within.
    Evaluation tight;
    tight.dialInMisses = {-0.001, 0.001};
    EXPECT_EQ(sheetHint(tight, 1, bracketRun), "1 % risk: no dial-in within the runs counted");
    EXPECT_EQ(sheetHint(tight, 10, bracketRun), "10 % risk: dial-in 11.49 (estimate)");
    // The same two misses, now on runs with a class index, so that the setting is put to the same
    // test. The text then speaks of the setting alone and adds no second reason for the dial-in.
    Evaluation tightIndex = evaluate({run("1", "10.401", "10.4", "10.4", "1.2", "1.2", "0.03"),
                                      run("2", "10.399", "10.4", "10.4", "1.2", "1.2", "0.03")});
    EXPECT_EQ(sheetHint(tightIndex, 1, calculated), "1 % risk: no setting within the runs counted");
    // A setting below 0 is none a throttle stop has: a car 0.04 s slower than predicted
    // or more takes 0.12 off a predicted 0.01.
    EXPECT_EQ(settingHint({0.05, 0.06, 0.04, 0.07, 0.05, 0.06, 0.08, 0.04, 0.05, 0.06}, 10, "0.01",
                          "0.03"),
              "10 % risk: no setting within the runs counted");
}

// The limit is twice the largest miss by size, itself included: with 0.01 and -0.02 it is 0.04, so
// 0.0401 fails. Without misses the limit is 0, and a margin of 0 still passes.
TEST(Stats, MarginSupported) {
    EXPECT_TRUE(marginSupported({0.01, -0.02}, 0.04));
    EXPECT_FALSE(marginSupported({0.01, -0.02}, 0.0401));
    EXPECT_FALSE(marginSupported({}, 0.01));
    EXPECT_TRUE(marginSupported({}, 0));
    // The typo the evening found: one run read leniently as a 9.4 s miss among misses
    // of hundredths. Read strictly it is left out and nothing of it remains to support.
    EXPECT_FALSE(marginSupported({0.01, 0.02, -0.01}, 9.4));
}

} // namespace
