// How close the predictions came: pure functions over the texts of past runs. An index
// racer loses the round when the car runs quicker than the index (a breakout); the
// spread of past misses says how much margin the next setting needs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

// The fields of one run the report reads, as the run sheet shows them.
struct RunTexts {
    std::string run;
    std::string quarter;
    std::string classIndex;
    std::string predet;
    std::string prevts;
    std::string tsused;
    std::string tsratio;
    std::string hcf;
};

// Why a run takes no part in the figures.
enum class LeftOut {
    NoTimeSlip,     // `quarter` empty or not above 0
    NoClassIndex,   // `class` empty or not above 0
    NoPrediction,   // `predet` empty or not above 0
    SettingChanged, // `tsratio` reads 0 and `tsused` differs from `prevts`
};

// The racer's words for a reason.
std::string leftOutText(LeftOut why);

// A counted run.
struct RunMiss {
    std::string run;
    double quarter = 0;
    double expected = 0;  // ET the prediction gives at the setting actually used
    double miss = 0;      // quarter - expected
    double indexMiss = 0; // quarter - class index
    double hcf = 0;       // 0 when the run has none
    bool breakout() const { return indexMiss < 0; }
};

struct LeftOutRun {
    std::string run;
    LeftOut why;
};

struct Evaluation {
    std::vector<RunMiss> counted; // in the order given
    std::vector<LeftOutRun> leftOut;
};

// The ET the prediction gives at the setting used: `predet` plus the ET that the
// difference between `tsused` and `prevts` adds at the run's TS ratio. A run whose
// TS ratio reads 0 has only `predet`, which holds when the setting was not changed.
// No value when the run is left out (`why` tells why, when given).
std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOut* why = nullptr);
Evaluation evaluate(const std::vector<RunTexts>& runs);

struct Summary {
    int runs = 0;
    int breakouts = 0;
    double breakoutShare = 0;       // 0..1; 0 with no runs
    std::optional<double> meanMiss; // from one run
    std::optional<double> sdMiss;   // sample standard deviation, from two runs
    std::optional<double> meanAbsMiss;
    std::optional<RunMiss> closest; // smallest absolute index miss, the first of equals
};

Summary summarize(const std::vector<RunMiss>& runs);
// The last `n` runs (all of them when fewer).
std::vector<RunMiss> lastRuns(const std::vector<RunMiss>& runs, int n = 10);

// Below this many runs the margin is a normal estimate rather than read off the misses.
inline constexpr int kEmpiricalMinimum = 10;

// The ET margin that keeps the chance of a breakout at or under `riskPercent`: run at
// a setting that puts the prediction `margin` seconds above the index, and a past miss
// breaks out only when it is below -margin. From kEmpiricalMinimum runs on it is read
// off the sorted misses (at most risk x runs of them fall below -margin); with fewer, a
// normal estimate from their mean and standard deviation (two runs at least).
struct Margin {
    double seconds = 0;
    bool normalEstimate = false;
    int runs = 0;
};
std::optional<Margin> breakoutMargin(const std::vector<double>& misses, double riskPercent);
std::vector<double> missesOf(const std::vector<RunMiss>& runs);

// The quantile of the standard normal distribution at probability p (0 < p < 1).
double normalQuantile(double p);

// The TS setting that carries `margin`: `predts` + margin x `tsratio` / 0.01. No value
// when the TS ratio reads 0 (the setting cannot move the ET) or `predts` is empty.
std::optional<double> settingWithMargin(const std::string& predts, const std::string& tsratio,
                                        double margin);

// "10 % risk"
std::string riskText(double riskPercent);

// The hint shown beside `predts` after Calculate, e.g. "10 % risk: 1.2345" (with
// " (estimate)" while the margin is a normal estimate).
std::string settingHint(const std::vector<double>& misses, double riskPercent,
                        const std::string& predts, const std::string& tsratio);

// Histogram of misses: `bins` equal bins over [low, low + bins x width); the last bin
// also takes the highest value. Equal values make one bin of width 0.
struct Histogram {
    double low = 0;
    double width = 0;
    std::vector<int> counts;
};
Histogram histogram(const std::vector<double>& values);

} // namespace report
