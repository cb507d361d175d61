#include "report/stats.h"

#include "calc/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {

namespace {

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// One figure as advice reads it: missing (blank, or for a time read as 0 or less), a
// number, or a text that is no number.
struct Figure {
    enum { Missing, Number, NotANumber } state = Missing;
    double value = 0;
};

Figure strictFigure(const std::string& text) {
    if (isBlank(text))
        return {};
    const auto v = calc::readStrict(text);
    if (!v || !std::isfinite(*v))
        return {Figure::NotANumber, 0};
    return {Figure::Number, *v};
}

// Where the run is left out: the reason, with the figure it concerns.
struct Refusal {
    LeftOut why;
    const char* field = "";
    std::string text;
};

// A time, index or prediction counts when it is there and above 0: an empty field and
// one that reads 0 both mean "not filled in".
std::optional<Refusal> positive(const std::string& text, const char* field, LeftOut missing,
                                double& out) {
    const Figure f = strictFigure(text);
    if (f.state == Figure::NotANumber)
        return Refusal{LeftOut::NotANumber, field, text};
    if (f.state == Figure::Missing || f.value <= 0)
        return Refusal{missing, field, {}};
    out = f.value;
    return std::nullopt;
}

// `predet` moved by the TS setting change at the run's TS ratio (evaluateRun).
std::optional<Refusal> moved(const RunTexts& run, double predet, double& out) {
    const Figure ratio = strictFigure(run.tsratio);
    if (ratio.state == Figure::NotANumber)
        return Refusal{LeftOut::NotANumber, "TS Ratio", run.tsratio};
    const Figure prevts = strictFigure(run.prevts);
    if (prevts.state == Figure::NotANumber)
        return Refusal{LeftOut::NotANumber, "Baseline TS setting", run.prevts};
    const Figure tsused = strictFigure(run.tsused);
    if (tsused.state == Figure::NotANumber)
        return Refusal{LeftOut::NotANumber, "TS setting Used", run.tsused};
    out = predet;
    // An empty TS setting is no throttle stop, as 0 is.
    const double change = tsused.value - prevts.value;
    if (ratio.state == Figure::Missing || ratio.value == 0) {
        // Without a ratio only the baseline setting itself leaves the prediction as it is.
        if (change != 0)
            return Refusal{LeftOut::SettingChanged, "", {}};
        return std::nullopt;
    }
    // One setting given and the other not: no telling what the change was.
    if (change != 0 && prevts.state == Figure::Missing)
        return Refusal{LeftOut::NoSetting, "Baseline TS setting", {}};
    if (change != 0 && tsused.state == Figure::Missing)
        return Refusal{LeftOut::NoSetting, "TS setting Used", {}};
    out = predet + change * 0.01 / ratio.value;
    if (!std::isfinite(out))
        return Refusal{LeftOut::NotANumber, "TS Ratio", run.tsratio};
    return std::nullopt;
}

void tell(const RunTexts& run, const Refusal& r, LeftOutRun* why) {
    if (why)
        *why = {run.run, r.why, r.field, r.text};
}

} // namespace

std::string leftOutText(LeftOut why) {
    switch (why) {
    case LeftOut::NoTimeSlip:
        return "no 1/4 ET";
    case LeftOut::NoClassIndex:
        return "no class index";
    case LeftOut::NoPrediction:
        return "no predicted ET";
    case LeftOut::SettingChanged:
        return "TS ratio 0 and the TS setting changed";
    case LeftOut::NotANumber:
        return "a figure is not a number";
    case LeftOut::NoSetting:
        return "a TS ratio but only one TS setting";
    }
    return {};
}

std::string leftOutRunText(const LeftOutRun& r) {
    switch (r.why) {
    case LeftOut::NotANumber:
        return r.field + " '" + r.text + "' is not a number";
    case LeftOut::NoSetting:
        return "a TS ratio but no " + r.field;
    default:
        return leftOutText(r.why);
    }
}

namespace {

// The figures both rules read: the 1/4 ET, the class index when `classIndex` is asked
// for, and the ET expected at the setting used. The reason when the run is left out.
std::optional<Refusal> readRun(const RunTexts& run, double& quarter, double* classIndex,
                               double& expected) {
    double predet = 0;
    auto refusal = positive(run.quarter, "1/4 ET", LeftOut::NoTimeSlip, quarter);
    if (!refusal && classIndex)
        refusal = positive(run.classIndex, "Class Index", LeftOut::NoClassIndex, *classIndex);
    if (!refusal)
        refusal = positive(run.predet, "Predicted ET", LeftOut::NoPrediction, predet);
    if (!refusal)
        refusal = moved(run, predet, expected);
    return refusal;
}

} // namespace

std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOutRun* why) {
    double quarter = 0, classIndex = 0, expected = 0;
    if (const auto refusal = readRun(run, quarter, &classIndex, expected)) {
        tell(run, *refusal, why);
        return std::nullopt;
    }
    RunMiss m;
    m.run = run.run;
    m.quarter = quarter;
    m.expected = expected;
    m.miss = quarter - expected;
    m.indexMiss = quarter - classIndex;
    // The HCF only places the run on a chart: one that is no number leaves it off that.
    const Figure hcf = strictFigure(run.hcf);
    m.hcf = hcf.state == Figure::Number && hcf.value > 0 ? hcf.value : 0;
    return m;
}

std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOut* why) {
    LeftOutRun r;
    auto m = evaluateRun(run, &r);
    if (!m && why)
        *why = r.why;
    return m;
}

std::optional<double> evaluateDialIn(const RunTexts& run, LeftOutRun* why) {
    double quarter = 0, expected = 0;
    if (const auto refusal = readRun(run, quarter, nullptr, expected)) {
        tell(run, *refusal, why);
        return std::nullopt;
    }
    return quarter - expected;
}

void addRun(Evaluation& e, const RunTexts& run) {
    LeftOutRun why;
    if (auto m = evaluateRun(run, &why))
        e.counted.push_back(std::move(*m));
    else
        e.leftOut.push_back(std::move(why));
    if (auto d = evaluateDialIn(run, &why))
        e.dialInMisses.push_back(*d);
    else
        e.dialInLeftOut.push_back(std::move(why));
}

Evaluation evaluate(const std::vector<RunTexts>& runs) {
    Evaluation e;
    for (const auto& r : runs)
        addRun(e, r);
    return e;
}

Summary summarize(const std::vector<RunMiss>& runs) {
    Summary s;
    s.runs = static_cast<int>(runs.size());
    if (runs.empty())
        return s;
    double sum = 0, sumAbs = 0;
    for (const auto& r : runs) {
        if (r.breakout())
            ++s.breakouts;
        sum += r.miss;
        sumAbs += std::abs(r.miss);
        if (!s.closest || std::abs(r.indexMiss) < std::abs(s.closest->indexMiss))
            s.closest = r;
    }
    const double n = static_cast<double>(runs.size());
    s.breakoutShare = s.breakouts / n;
    s.meanMiss = sum / n;
    s.meanAbsMiss = sumAbs / n;
    if (runs.size() >= 2) {
        double squares = 0;
        for (const auto& r : runs)
            squares += (r.miss - *s.meanMiss) * (r.miss - *s.meanMiss);
        s.sdMiss = std::sqrt(squares / (n - 1));
    }
    return s;
}

std::vector<RunMiss> lastRuns(const std::vector<RunMiss>& runs, int n) {
    if (n < 0 || static_cast<int>(runs.size()) <= n)
        return runs;
    return {runs.end() - n, runs.end()};
}

std::vector<double> missesOf(const std::vector<RunMiss>& runs) {
    std::vector<double> out;
    out.reserve(runs.size());
    for (const auto& r : runs)
        out.push_back(r.miss);
    return out;
}

double normalQuantile(double p) {
    // Bisection on the distribution function: plenty fast for one figure per refresh,
    // and exact to the last bits that matter.
    double lo = -40, hi = 40;
    for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
        const double mid = (lo + hi) / 2;
        if (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

std::optional<Margin> breakoutMargin(const std::vector<double>& misses, double riskPercent) {
    const int n = static_cast<int>(misses.size());
    if (n == 0 || !(riskPercent > 0) || !(riskPercent < 100))
        return std::nullopt;
    Margin m;
    m.runs = n;
    if (n >= kEmpiricalMinimum) {
        // At most `allowed` misses may lie strictly below -margin. The small nudge keeps
        // 29 % of 100 runs at 29, not 28.999...
        const int allowed =
            std::min(n - 1, static_cast<int>(std::floor(riskPercent / 100.0 * n + 1e-9)));
        // Only the one order statistic is needed: a partial sort keeps a press of
        // Calculate on a full run database short.
        std::vector<double> order = misses;
        const auto at = order.begin() + allowed;
        std::nth_element(order.begin(), at, order.end());
        m.seconds = -*at;
        return m;
    }
    if (n < 2)
        return std::nullopt;
    double mean = 0;
    for (double x : misses)
        mean += x;
    mean /= n;
    double squares = 0;
    for (double x : misses)
        squares += (x - mean) * (x - mean);
    const double sd = std::sqrt(squares / (n - 1));
    m.seconds = -(mean + normalQuantile(riskPercent / 100.0) * sd);
    m.normalEstimate = true;
    return m;
}

std::optional<double> settingWithMargin(const std::string& predts, const std::string& tsratio,
                                        double margin) {
    const double ratio = calc::readLenient(tsratio);
    if (isBlank(predts) || ratio == 0 || !std::isfinite(ratio))
        return std::nullopt;
    return calc::readLenient(predts) + margin * ratio / 0.01;
}

std::string riskText(double riskPercent) {
    return calc::fifteenDigitText(riskPercent).value_or("?") + " % risk";
}

bool marginSupported(const std::vector<double>& misses, double margin) {
    double largest = 0;
    for (double x : misses)
        largest = std::max(largest, std::abs(x));
    return std::isfinite(margin) && std::abs(margin) <= 2 * largest + 1e-9;
}

namespace {

// The TS part of a hint: the setting, or why there is none; no value when the run has
// no TS ratio (a bracket car: the dial-in speaks alone).
std::string settingPart(const std::vector<double>& misses, const std::optional<Margin>& margin,
                        const std::string& predts, const std::string& tsratio) {
    if (!margin)
        return "too few runs";
    const auto setting = settingWithMargin(predts, tsratio, margin->seconds);
    if (!setting)
        return isBlank(predts) ? "no predicted TS setting" : "no TS ratio";
    if (*setting < 0 || !marginSupported(misses, margin->seconds))
        return "no setting within the runs counted";
    return calc::fourDecimalText(*setting).value_or("?") +
           (margin->normalEstimate ? " (estimate)" : "");
}

} // namespace

std::string settingHint(const std::vector<double>& misses, double riskPercent,
                        const std::string& predts, const std::string& tsratio) {
    return riskText(riskPercent) + ": " +
           settingPart(misses, breakoutMargin(misses, riskPercent), predts, tsratio);
}

std::optional<Margin> dialInMargin(const std::vector<double>& misses, double riskPercent) {
    auto m = breakoutMargin(misses, riskPercent);
    if (m)
        m->seconds = -m->seconds;
    return m;
}

std::optional<double> expectedEt(const std::string& predet, const std::string& prevts,
                                 const std::string& tsused, const std::string& tsratio) {
    const RunTexts run{"", "", "", predet, prevts, tsused, tsratio, ""};
    double p = 0, expected = 0;
    if (positive(predet, "Predicted ET", LeftOut::NoPrediction, p) || moved(run, p, expected))
        return std::nullopt;
    return expected;
}

std::optional<double> dialIn(double expected, double margin) {
    // The nudge keeps 10.40 (held as 10.3999...) at 10.40.
    const double dial = std::floor((expected + margin) * 100 + 1e-7) / 100;
    if (!std::isfinite(dial) || dial < 0)
        return std::nullopt;
    return dial;
}

std::string dialInText(double dial) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", dial);
    return buf;
}

std::string sheetHint(const Evaluation& e, double riskPercent, const SheetRun& run) {
    const std::vector<double> misses = missesOf(e.counted);
    const Figure ratio = strictFigure(run.tsratio);
    const bool bracket = ratio.state != Figure::Number || ratio.value == 0;
    std::string text = riskText(riskPercent) + ": ";
    if (!bracket)
        text += settingPart(misses, breakoutMargin(misses, riskPercent), run.predts, run.tsratio);

    const auto margin = dialInMargin(e.dialInMisses, riskPercent);
    const auto expected = expectedEt(run.predet, run.prevts, run.tsused, run.tsratio);
    std::optional<double> dial;
    if (margin && expected && marginSupported(e.dialInMisses, margin->seconds))
        dial = dialIn(*expected, margin->seconds);
    if (dial)
        return text + (bracket ? "" : ", ") + "dial-in " + dialInText(*dial) +
               (margin->normalEstimate ? " (estimate)" : "");
    if (!bracket)
        return text;
    if (!margin)
        return text + "too few runs";
    return text + (expected ? "no dial-in within the runs counted" : "no predicted ET");
}

Histogram histogram(const std::vector<double>& values) {
    Histogram h;
    if (values.empty())
        return h;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    h.low = *lo;
    if (*hi == *lo) {
        h.counts = {static_cast<int>(values.size())};
        return h;
    }
    const int bins = std::clamp(
        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(values.size())))), 2, 15);
    h.width = (*hi - *lo) / bins;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double v : values) {
        int b = static_cast<int>(std::floor((v - h.low) / h.width));
        b = std::clamp(b, 0, bins - 1);
        ++h.counts[static_cast<std::size_t>(b)];
    }
    return h;
}

} // namespace report
