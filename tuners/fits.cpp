/*
 * Fits a throttle stop ratio and a prediction exponent to runs stored as text, and standardises
 * quarter-mile ETs to a mean HCF. In both fits a counter text says how many leading records take
 * part. The small helpers throw Incomplete on a figure they cannot use; each fit catches it and
 * reports IncompleteData, so the exception never reaches a caller. The standardising functions
 * outside the fits return an empty optional instead, so one bad run does not spoil the others.
 */
#include "tuners/fits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "calc/numbers.h"

namespace tuners {

namespace {

// Every stored value is read as a whole number text; anything else stops the fit.
struct Incomplete {};

double strict(std::string_view text) {
    const auto v = calc::readStrict(text);
    if (!v)
        throw Incomplete{};
    return *v;
}

double finite(double v) {
    if (!std::isfinite(v))
        throw Incomplete{};
    return v;
}

// Stops the fit on a zero divisor and also on a quotient that overflows or is NaN.
double divide(double a, double b) {
    if (b == 0.0)
        throw Incomplete{};
    return finite(a / b);
}

double round4(double v) {
    const auto r = fixedPoint4(v);
    if (!r)
        throw Incomplete{};
    return *r;
}

// The range is tested first because converting a double beyond float's range is undefined.
float toSingle(double v) {
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw Incomplete{};
    return static_cast<float>(v);
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The standardised ET: the quarter-mile ET corrected to the mean HCF.
double standardise(double quarter, double meanHcf, double hcf) {
    // A run with an HCF below the mean gets a slower ET: 10.5 at HCF 1.02 with mean 1.03 becomes
    // about 10.5205.
    const double base = divide(meanHcf, hcf);
    return finite(quarter * std::pow(base, 0.2)); // a negative base gives NaN
}

} // namespace

std::optional<double> fixedPoint4(double value) {
    // Below 9e11 the count of ten-thousandths stays under 2^53: the same rounding as the
    // 4-decimal text (one, on the exact binary value, a tie to even), and the count
    // divided by 10000 is the double nearest the text, as reading it gives.
    if (std::isfinite(value) && std::fabs(value) < 9e11) {
        const double a = std::fabs(value);
        const double whole = std::trunc(a);
        const double frac = a - whole; // exact
        std::uint64_t count = static_cast<std::uint64_t>(whole) * 10000u;
        if (frac != 0.0) {
            int ex = 0;
            // m has 53 significant bits, so sig is an exact integer, and sig * 625 stays below
            // 2^63. Scaling by 16 and 625 instead of by 10000 keeps the product exact.
            const double m = std::frexp(frac * 16.0, &ex); // frac * 10000 = (frac * 16) * 625
            const auto sig = static_cast<std::uint64_t>(std::ldexp(m, 53));
            const int shift = 53 - ex;
            const std::uint64_t p = sig * 625u;
            // frac * 16 is below 16, so shift is at least 49. From 64 upwards the fraction is
            // under a third of a ten-thousandth and rounds to nothing, and a shift that wide would
            // be undefined.
            if (shift < 64) {
                std::uint64_t q = p >> shift;
                const std::uint64_t rem = p & ((std::uint64_t{1} << shift) - 1);
                const std::uint64_t half = std::uint64_t{1} << (shift - 1);
                // For 0.03125 the count is 312.5, a tie, and the even 312 stays; for 0.09375 it is
                // 937.5 and the odd 937 goes up to 938.
                if (rem > half || (rem == half && (q & 1u)))
                    ++q;
                count += q;
            }
        }
        // Keeps a tiny negative value from coming back as minus zero.
        if (count == 0)
            return 0.0;
        const double r = static_cast<double>(count) / 10000.0;
        return std::signbit(value) ? -r : r;
    }
    const auto text = calc::fourDecimalText(value);
    if (!text)
        return std::nullopt;
    return calc::readStrict(*text);
}

TsFit fitThrottleStopRatio(std::string_view classIndex, std::string_view counter,
                           const std::vector<TsRecord>& records) {
    TsFit fit;
    if (classIndex.empty()) {
        fit.failure = FitFailure::NoClassIndex;
        return fit;
    }
    const std::string_view count = trimmed(counter);
    const double counted = calc::readLenient(count);
    // Written as a negated comparison so that a NaN counter also counts as too few.
    if (count.empty() || count == "0" || count == "1" || !(counted >= 2.0)) {
        fit.failure = FitFailure::TooFewRuns;
        return fit;
    }
    const auto n = static_cast<std::size_t>(counted);
    try {
        if (n > records.size())
            throw Incomplete{};
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k)
            sum += strict(records[k].hcf);
        const double mean = finite(sum / static_cast<double>(n));
        for (std::size_t k = 0; k < n; ++k)
            fit.standardEts.push_back(
                standardise(strict(records[k].quarter), mean, strict(records[k].hcf)));

        fit.order.resize(n);
        std::iota(fit.order.begin(), fit.order.end(), 0);
        // order holds record indexes, sorted by standardised ET. finite() has already kept NaN
        // out, which the comparison needs to be a valid ordering.
        std::stable_sort(fit.order.begin(), fit.order.end(), [&](int a, int b) {
            const double sa = fit.standardEts[a], sb = fit.standardEts[b];
            return sa < sb || (sa == sb && records[a].id < records[b].id);
        });
        // Both take a 0-based position in the sorted order, not a record index. t reads tsused
        // only for the positions asked for, so an unreadable tsused in a run outside the chosen
        // ones does not stop the fit.
        const auto s = [&](int pos) { return fit.standardEts[fit.order[pos]]; };
        const auto t = [&](int pos) { return strict(records[fit.order[pos]].tsused); };

        double slope = 0.0;
        if (count == "2") {
            const double t1 = t(0), t2 = t(1), s1 = s(0), s2 = s(1);
            slope = divide(t1 - t2, s1 - s2);
            fit.used = {0, 1};
            fit.lineEt = s1;
            fit.lineTs = t1;
        } else {
            const double index = strict(classIndex);
            // The nearest position (1-based), the earlier one on a tie.
            double best = 100.0;
            int b = 0;
            for (std::size_t k = 1; k <= n; ++k) {
                const double d = index - s(static_cast<int>(k) - 1);
                const double distance = std::sqrt(d * d);
                if (distance < best) {
                    best = distance;
                    b = static_cast<int>(k);
                }
            }
            const int last = static_cast<int>(n);
            int lo = 1;
            // Picks three neighbouring positions around the class index. With ETs 10.1 to 10.5 in
            // steps of 0.1 and index 10.28, the nearest is the third, lying above the index, so lo
            // is 2 and used becomes {1, 2, 3}. With five runs, a lo of 4 or 5 is drawn back to 3
            // so the triple ends at the last run. If no run lies within 100 of the index, b stays
            // 0 and the first three are taken.
            if (b > 0) {
                const int side = index - s(b - 1) < 0.0 ? 0 : 1;
                lo = side == 0 ? b - 1 : b;
                if (lo == 0)
                    lo = 1;
                if (lo == last)
                    lo = last - 2;
                if (lo == last - 1)
                    lo = last - 2;
            }
            fit.used = {lo - 1, lo, lo + 1};
            const double s1 = s(lo - 1), s2 = s(lo), s3 = s(lo + 1);
            const double t1 = t(lo - 1), t2 = t(lo), t3 = t(lo + 1);
            const double r1 = divide(t1 - t2, s1 - s2);
            const double r2 = divide(t2 - t3, s2 - s3);
            // The line through the first two points is read 0.05 below the index, the line through
            // the last two 0.05 above, and the slope joins those readings. With index and middle
            // ET at 10.4, middle stop 1.2 and slopes 2 and 4, the readings are 1.1 and 1.4, giving
            // slope 3 and ratio 0.03.
            const double low = index - 0.05, high = index + 0.05;
            const double a = finite(r1 * (low - s2) + t2);
            const double bTs = finite(r2 * (high - s2) + t2);
            slope = divide(a - bTs, low - high);
            fit.lineEt = s2;
            fit.lineTs = t2;
        }
        fit.ratio = toSingle(finite(slope / 100.0));
        fit.slope = slope;
    } catch (const Incomplete&) {
        fit.failure = FitFailure::IncompleteData;
        // Only the chosen positions are dropped; standardised ETs worked out before the stop
        // remain in the result.
        fit.used.clear();
    }
    return fit;
}

// Zero HCFs are left out of both sum and count; with none left there is no mean.
std::optional<double> meanHcf(const std::vector<double>& hcfs) {
    double sum = 0.0;
    int count = 0;
    for (const double h : hcfs) {
        if (h != 0.0) {
            sum += h;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

std::optional<double> standardisedEt(double quarter, double hcf, double mean) {
    if (hcf == 0.0)
        return std::nullopt;
    const double v = quarter * std::pow(mean / hcf, 0.2);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// The result runs parallel to records, with an empty entry where a run cannot be standardised.
std::vector<std::optional<double>> standardisedEts(const std::vector<TsRecord>& records) {
    std::vector<std::optional<double>> out(records.size());
    std::vector<std::optional<double>> hcf(records.size()), quarter(records.size());
    std::vector<double> hcfs;
    for (std::size_t k = 0; k < records.size(); ++k) {
        hcf[k] = calc::readStrict(records[k].hcf);
        quarter[k] = calc::readStrict(records[k].quarter);
        // A run lacking either figure has no say in the mean, since it gets no ET itself.
        if (hcf[k] && quarter[k])
            hcfs.push_back(*hcf[k]);
    }
    const auto mean = meanHcf(hcfs);
    if (!mean)
        return out;
    for (std::size_t k = 0; k < records.size(); ++k)
        if (hcf[k] && quarter[k])
            out[k] = standardisedEt(*quarter[k], *hcf[k], *mean);
    return out;
}

PredFit fitPredictionExponent(std::string_view counter, const std::vector<PredRecord>& records) {
    PredFit fit;
    const std::string_view count = trimmed(counter);
    const double counted = calc::readLenient(count);
    if (count.empty() || !(counted >= 1.0)) {
        fit.failure = FitFailure::NoRecords;
        return fit;
    }
    const auto n = static_cast<std::size_t>(counted);
    // The baseline and HCFs the first pass read, for the second (each text read once).
    struct Read {
        double prevet, hcf, prevhcf;
    };
    std::vector<Read> read;
    // Bounded by the records present, as the counter may claim more.
    read.reserve(std::min(n, records.size()));
    try {
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            // Tested inside the loop, so the rows before the shortfall are still in firstPass.
            if (k >= records.size())
                throw Incomplete{};
            const PredRecord& r = records[k];
            const double quarter = strict(r.quarter);
            PredFirstPass pass;
            if (!r.classIndex.empty()) {
                // Takes the throttle stop's share out of the ET: a stop 0.3 longer at ratio 0.03
                // is worth 0.3 / 3 = 0.1, so 10.5 becomes 10.4.
                const double change = strict(r.predts) - strict(r.prevts);
                pass.nostopet = finite(quarter - divide(change, 100.0 * strict(r.tsratio)));
                pass.quartlessindex = round4(quarter - calc::readLenient(r.classIndex));
            } else {
                pass.nostopet = quarter;
                pass.quartlessindex = round4(quarter);
            }
            fit.firstPass.push_back(pass);

            const double prevet = strict(r.prevet), hcf = strict(r.hcf);
            const double prevhcf = strict(r.prevhcf);
            read.push_back({prevet, hcf, prevhcf});
            const auto ln = [](double v) {
                if (!(v > 0.0))
                    throw Incomplete{};
                return std::log(v);
            };
            const double num = ln(pass.nostopet) - ln(prevet);
            // The exponent that carries prevet to nostopet by the HCF ratio: from 10 to 10.2 with
            // HCF 1.00 to 1.04 it is about 0.505. Exactly equal HCFs make the divisor zero and
            // stop the fit.
            double gamma = divide(num, ln(hcf) - ln(prevhcf));
            // A huge exponent comes from nearly equal HCFs.
            if (gamma > 1e10 || gamma < -1e10)
                gamma = 1.0;
            fit.firstPass.back().gamma = gamma;
            sum += gamma;
        }
        fit.exponent = toSingle(sum / static_cast<double>(n));
        // The second pass uses the rounded single-precision exponent, the same value the caller
        // gets.
        const double k = static_cast<double>(*fit.exponent);
        fit.revised.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Read& r = read[i];
            // For prevet 10, HCF ratio 1.04 and exponent 0.5 this gives 10.198; against a predet
            // of 10.2, moved is -0.002. The difference is rounded again because subtracting two
            // rounded doubles can leave a binary tail.
            const double revised = round4(finite(r.prevet * std::pow(divide(r.hcf, r.prevhcf), k)));
            const double moved = round4(revised - strict(records[i].predet));
            fit.revised.push_back({revised, moved});
        }
    } catch (const Incomplete&) {
        // Rows already made are kept, and the exponent too if the second pass stopped, so a set
        // exponent alone does not mean the fit completed.
        fit.failure = FitFailure::IncompleteData;
    }
    return fit;
}

} // namespace tuners
