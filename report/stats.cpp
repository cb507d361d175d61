#include "report/stats.h"

#include "calc/numbers.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// A time, index or prediction counts when it is there and above 0: an empty field and
// one that reads 0 both mean "not filled in".
std::optional<double> positive(const std::string& text) {
    if (isBlank(text))
        return std::nullopt;
    const double v = calc::readLenient(text);
    if (!std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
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
    }
    return {};
}

std::optional<RunMiss> evaluateRun(const RunTexts& run, LeftOut* why) {
    auto refuse = [&](LeftOut reason) -> std::optional<RunMiss> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const auto quarter = positive(run.quarter);
    if (!quarter)
        return refuse(LeftOut::NoTimeSlip);
    const auto classIndex = positive(run.classIndex);
    if (!classIndex)
        return refuse(LeftOut::NoClassIndex);
    const auto predet = positive(run.predet);
    if (!predet)
        return refuse(LeftOut::NoPrediction);

    const double ratio = calc::readLenient(run.tsratio);
    const double change = calc::readLenient(run.tsused) - calc::readLenient(run.prevts);
    double expected = *predet;
    if (ratio == 0 || !std::isfinite(ratio)) {
        if (change != 0)
            return refuse(LeftOut::SettingChanged);
    } else {
        expected += change * 0.01 / ratio;
    }

    RunMiss m;
    m.run = run.run;
    m.quarter = *quarter;
    m.expected = expected;
    m.miss = *quarter - expected;
    m.indexMiss = *quarter - *classIndex;
    m.hcf = positive(run.hcf).value_or(0);
    return m;
}

Evaluation evaluate(const std::vector<RunTexts>& runs) {
    Evaluation e;
    for (const auto& r : runs) {
        LeftOut why{};
        if (auto m = evaluateRun(r, &why))
            e.counted.push_back(*m);
        else
            e.leftOut.push_back({r.run, why});
    }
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
        std::vector<double> sorted = misses;
        std::sort(sorted.begin(), sorted.end());
        // At most `allowed` misses may lie strictly below -margin. The small nudge keeps
        // 29 % of 100 runs at 29, not 28.999...
        const int allowed =
            std::min(n - 1, static_cast<int>(std::floor(riskPercent / 100.0 * n + 1e-9)));
        m.seconds = -sorted[static_cast<std::size_t>(allowed)];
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

std::string settingHint(const std::vector<double>& misses, double riskPercent,
                        const std::string& predts, const std::string& tsratio) {
    const std::string head = riskText(riskPercent) + ": ";
    const auto margin = breakoutMargin(misses, riskPercent);
    if (!margin)
        return head + "too few runs";
    const auto setting = settingWithMargin(predts, tsratio, margin->seconds);
    if (!setting)
        return head + (isBlank(predts) ? "no predicted TS setting" : "no TS ratio");
    return head + calc::fourDecimalText(*setting).value_or("?") +
           (margin->normalEstimate ? " (estimate)" : "");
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
