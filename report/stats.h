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

// Why a run takes no part in the figures. Advice reads every figure strictly: a typo
// such as "1o.52" is no time at all, never the 1 second a lenient reading makes of it.
enum class LeftOut {
    NoTimeSlip,     // `quarter` empty or not above 0
    NoClassIndex,   // `class` empty or not above 0
    NoPrediction,   // `predet` empty or not above 0
    SettingChanged, // `tsratio` reads 0 and `tsused` differs from `prevts`
    NotANumber,     // a figure used is there but does not read wholly as a number
    NoSetting,      // a TS ratio and only one of the two TS settings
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
    std::string field; // NotANumber, NoSetting: the figure's caption ("1/4 ET")
    std::string text;  // NotANumber: the text as it stands
};

// "1/4 ET '1o.52' is not a number"; the reason's own words for the other kinds.
std::string leftOutRunText(const LeftOutRun& r);

struct Evaluation {
    std::vector<RunMiss> counted; // in the order given
    std::vector<LeftOutRun> leftOut;
    // The dial-in's own rule (evaluateDialIn): the misses counted and the runs left out.
    std::vector<double> dialInMisses;
    std::vector<LeftOutRun> dialInLeftOut;
};

// The ET the prediction gives at the setting used: `predet` plus the ET that the
// difference between `tsused` and `prevts` adds at the run's TS ratio. A run whose
// TS ratio is empty or 0 has only `predet`, which holds when the setting was not
// changed; a run with a TS ratio and neither TS setting too. Every figure used must read
// wholly as a number. No value when the run is left out (`why` tells why, when given).
std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOut* why = nullptr);
std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOutRun* why);
// The dial-in's rule: the 1/4 ET and the predicted ET, with or without a class index (a
// bracket car has none). The miss is `quarter` minus the ET expected as above.
std::optional<double> evaluateDialIn(const RunTexts& run, LeftOutRun* why = nullptr);
Evaluation evaluate(const std::vector<RunTexts>& runs);
// One run more, after those `e` holds, as evaluate counts it.
void addRun(Evaluation& e, const RunTexts& run);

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

// Whether advice built on `margin` stays within what the runs counted could support: the
// margin no further from 0 than twice the largest miss counted (a normal estimate from a
// few runs may reach past the worst of them, but not by more than that).
bool marginSupported(const std::vector<double>& misses, double margin);

// The hint shown beside `predts` after Calculate, e.g. "10 % risk: 1.2345" (with
// " (estimate)" while the margin is a normal estimate).
std::string settingHint(const std::vector<double>& misses, double riskPercent,
                        const std::string& predts, const std::string& tsratio);

// --- Dial-in (bracket racing) ---
// A bracket racer breaks out when the car runs quicker than the dial-in. Dialled at the
// ET expected plus `d`, a past miss breaks out when it is below `d`: the dial-in margin
// is the risk-quantile of the misses, by the same rule (and the same normal estimate
// below kEmpiricalMinimum runs) as breakoutMargin, of which it is the negative.
std::optional<Margin> dialInMargin(const std::vector<double>& misses, double riskPercent);

// The ET the run on the sheet is predicted to run at the TS setting used: `predet` moved
// by `tsused` - `prevts` at `tsratio` as evaluateRun does; `predet` itself without a TS
// ratio or without TS settings. No value when a figure used does not read as a number.
std::optional<double> expectedEt(const std::string& predet, const std::string& prevts,
                                 const std::string& tsused, const std::string& tsratio);

// The dial-in for an expected ET: expected + margin, rounded down to the hundredth a
// dial-in card shows. Down, because a lower dial-in can only lower the chance of running
// quicker than it: the stated risk is never exceeded by the rounding. No value below 0.
std::optional<double> dialIn(double expected, double margin);
// "10.39"
std::string dialInText(double dial);

// The figures of the run on the sheet the hint is built from, as Calculate left them.
struct SheetRun {
    std::string predet;
    std::string predts;
    std::string prevts;
    std::string tsused;
    std::string tsratio;
};

// The hint after Calculate: the TS setting (as settingHint) and the dial-in beside it,
// "10 % risk: 0.7875, dial-in 10.39"; for a run without a TS ratio (a bracket car) the
// dial-in alone, "10 % risk: dial-in 10.39". Nothing is shown that the runs counted
// could not support (marginSupported, and never a setting or dial-in below 0).
std::string sheetHint(const Evaluation& e, double riskPercent, const SheetRun& run);

// Histogram of misses: `bins` equal bins over [low, low + bins x width); the last bin
// also takes the highest value. Equal values make one bin of width 0.
struct Histogram {
    double low = 0;
    double width = 0;
    std::vector<int> counts;
};
Histogram histogram(const std::vector<double>& values);

} // namespace report
