#include "report/stats.h"
#include "stats_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace report;

namespace {

constexpr double kTol = 1e-9;

void expectSame(const std::optional<double>& got, const std::optional<double>& want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, kTol);
    }
}

RunTexts run(const char* no, const char* quarter, const char* classIndex, const char* predet,
             const char* prevts = "1", const char* tsused = "1", const char* tsratio = "0.05",
             const char* hcf = "1.02") {
    return {no, quarter, classIndex, predet, prevts, tsused, tsratio, hcf};
}

TEST(Stats, ExpectedEtMissAndIndexMiss) {
    struct Case {
        const char* name;
        RunTexts in;
        std::optional<double> expected, miss, indexMiss;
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
            EXPECT_EQ(m->breakout(), *c.indexMiss < 0);
            EXPECT_EQ(m->run, c.in.run);
        } else {
            EXPECT_EQ(why, *c.why);
        }
    }
}

TEST(Stats, EvaluateKeepsOrderAndReasons) {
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
        EXPECT_EQ(s.closest ? std::optional(s.closest->run) : std::nullopt, c.closest);
    }
}

TEST(Stats, LastRunsTakesTheEnd) {
    std::vector<RunMiss> runs;
    for (int i = 1; i <= 12; ++i)
        runs.push_back(miss(std::to_string(i).c_str(), i, i));
    const auto last = lastRuns(runs);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.front().run, "3");
    EXPECT_EQ(last.back().run, "12");
    EXPECT_EQ(lastRuns({runs.begin(), runs.begin() + 4}).size(), 4u);
    EXPECT_TRUE(lastRuns({}).empty());
}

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
    for (int i = 0; i < 37; ++i)
        misses.push_back(std::sin(i * 1.7) * 0.03);
    for (int risk = 1; risk <= 50; ++risk) {
        const auto m = breakoutMargin(misses, risk);
        ASSERT_TRUE(m);
        int below = 0, atOrBelow = 0;
        for (double x : misses) {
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

} // namespace
