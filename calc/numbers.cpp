#include "calc/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace calc {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number taken from a text, cleaned for std::from_chars: no blanks, no sign
// (from_chars refuses '+'), exponent letter as 'e'. Short texts stay on the stack.
class NumberScan {
public:
    // Scans the longest leading number of `text`. With `blanksInside` false, a blank
    // ends the scan instead of being skipped (strict reading).
    NumberScan(std::string_view text, bool blanksInside) { scan(text, blanksInside); }

    bool found() const { return found_; }
    // Characters of `text` consumed by the number (blanks within it included).
    std::size_t consumed() const { return consumed_; }
    // The value; +-infinity when it overflows double, +-0 when it underflows.
    double value() const;

private:
    void scan(std::string_view text, bool blanksInside);
    void put(char c) {
        if (len_ < sizeof local_) {
            local_[len_] = c;
        } else {
            if (len_ == sizeof local_)
                heap_.assign(local_, sizeof local_);
            heap_.push_back(c);
        }
        ++len_;
    }
    const char* data() const { return len_ <= sizeof local_ ? local_ : heap_.data(); }

    char local_[64];
    std::string heap_;
    std::size_t len_ = 0;
    std::size_t consumed_ = 0;
    bool found_ = false;
    bool negative_ = false;
    bool nonZero_ = false;
    // Power of ten of the first significant digit, exponent included (saturated);
    // tells an overflow from an underflow when from_chars reports out of range.
    long magnitude_ = 0;
};

void NumberScan::scan(std::string_view text, bool blanksInside) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skip = [&] {
        if (blanksInside)
            while (i < n && isBlank(text[i]))
                ++i;
    };
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative_ = text[i] == '-';
        ++i;
        skip();
    }
    bool anyDigit = false;
    bool point = false;
    long intDigits = 0; // integer digits after leading zeros
    long leadingFracZeros = 0;
    while (i < n) {
        const char c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (c != '0' || nonZero_) {
                if (!nonZero_ && point)
                    magnitude_ = -leadingFracZeros - 1;
                nonZero_ = true;
                if (!point)
                    ++intDigits;
            } else if (point) {
                ++leadingFracZeros;
            }
            put(c);
        } else if (c == '.' && !point) {
            point = true;
            put(c);
        } else {
            break;
        }
        ++i;
        skip();
    }
    if (!anyDigit)
        return;
    found_ = true;
    if (nonZero_ && intDigits > 0)
        magnitude_ = intDigits - 1;
    consumed_ = i;
    const std::size_t mantissaLen = len_;

    // Exponent: taken only when at least one digit follows the letter (and sign).
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        put('e');
        ++i;
        skip();
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            put(text[i]);
            ++i;
            skip();
        }
        long exp = 0;
        bool expDigit = false;
        while (i < n && isDigit(text[i])) {
            expDigit = true;
            if (exp < 100000)
                exp = exp * 10 + (text[i] - '0');
            put(text[i]);
            ++i;
            skip();
        }
        if (expDigit) {
            consumed_ = i;
            magnitude_ += expNegative ? -exp : exp;
        } else {
            len_ = mantissaLen; // the first len_ characters are still in place
        }
    }
    // Trailing blanks belong to no number: give them back (strict reading checks
    // that only blanks follow).
    while (consumed_ > 0 && isBlank(text[consumed_ - 1]))
        --consumed_;
}

double NumberScan::value() const {
    if (!found_)
        return 0.0;
    double v = 0.0;
    const char* p = data();
    const auto r = std::from_chars(p, p + len_, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        v = (nonZero_ && magnitude_ > 0) ? HUGE_VAL : 0.0;
    return negative_ ? -v : v;
}

// Writes |v| with at most `digits` significant digits: plain decimals for
// 1e-5 <= |v| < 10^digits, otherwise mantissa, "E", sign and at least two
// exponent digits (1E+15, 2.5E-06), which lenient reading reads back.
std::string significantText(double v, int digits) {
    if (v == 0.0)
        return "0"; // also negative zero
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 digits - 1);
    // buf holds d[.ddd]e(+|-)xx
    char mant[24] = {}; // zeroed: no path reads a digit never written
    int nd = 0;
    const char* p = buf;
    while (*p != 'e') {
        if (*p != '.')
            mant[nd++] = *p;
        ++p;
    }
    ++p;
    const bool expNeg = *p == '-';
    ++p;
    int exp = 0;
    for (; p < r.ptr; ++p)
        exp = exp * 10 + (*p - '0');
    if (expNeg)
        exp = -exp;
    while (nd > 1 && mant[nd - 1] == '0')
        --nd;

    std::string out;
    out.reserve(32);
    if (v < 0)
        out.push_back('-');
    if (exp >= -5 && exp < digits) {
        if (exp >= 0) {
            for (int i = 0; i <= exp; ++i)
                out.push_back(i < nd ? mant[i] : '0');
            if (nd > exp + 1) {
                out.push_back('.');
                out.append(mant + exp + 1, mant + nd);
            }
        } else {
            out.append("0.");
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out.append(mant, mant + nd);
        }
    } else {
        out.push_back(mant[0]);
        if (nd > 1) {
            out.push_back('.');
            out.append(mant + 1, mant + nd);
        }
        out.push_back('E');
        out.push_back(exp < 0 ? '-' : '+');
        const int a = exp < 0 ? -exp : exp;
        if (a < 10)
            out.push_back('0');
        char eb[8];
        const auto er = std::to_chars(eb, eb + sizeof eb, a);
        out.append(eb, er.ptr);
    }
    return out;
}

// Smallest magnitude that no longer rounds to a finite float (half an ulp above
// FLT_MAX; the tie goes to infinity because FLT_MAX's last bit is odd).
constexpr double floatOverflow = static_cast<double>(FLT_MAX) + 0x1p103;

} // namespace

double readLenient(std::string_view text) {
    return NumberScan(text, true).value();
}

std::optional<double> readStrict(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    const std::string_view core = text.substr(b, e - b);
    const NumberScan scan(core, false);
    if (!scan.found() || scan.consumed() != core.size())
        return std::nullopt;
    const double v = scan.value();
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<std::int16_t> roundToInt16(double value) {
    if (!(value >= -32768.5 && value <= 32767.5))
        return std::nullopt; // NaN lands here too
    const double f = std::floor(value);
    const double frac = value - f; // exact at this magnitude
    double r = f;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1.0;
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::string> integerText(double value) {
    const auto n = roundToInt16(value);
    if (!n)
        return std::nullopt;
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int>(*n));
    return std::string(buf, r.ptr);
}

std::optional<float> toSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= floatOverflow)
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::string> sevenDigitText(double value) {
    const auto f = toSingle(value);
    if (!f)
        return std::nullopt;
    return significantText(static_cast<double>(*f), 7);
}

std::optional<std::string> fourDecimalText(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    // Below 1e15 the whole part times 10000 fits 64 unsigned bits; the exact
    // signed limit is checked on the count below.
    if (a >= 1e15)
        return std::nullopt;
    const double whole = std::trunc(a);
    const double frac = a - whole; // exact
    std::uint64_t count = static_cast<std::uint64_t>(whole) * 10000u;
    if (frac != 0.0) {
        // frac * 10000 = (frac * 16) * 625. Scaling by 16 is exact, and the 53-bit
        // significand of frac * 16 times 625 fits 64 bits, so the count of
        // ten-thousandths and the remainder are exact: one rounding, on the exact
        // binary value.
        int ex = 0;
        const double m = std::frexp(frac * 16.0, &ex); // m in [0.5, 1), ex <= 4
        const std::uint64_t sig = static_cast<std::uint64_t>(std::ldexp(m, 53));
        const int shift = 53 - ex; // frac * 16 = sig * 2^-shift, shift >= 49
        const std::uint64_t p = sig * 625u;
        std::uint64_t q = 0;
        if (shift < 64) {
            q = p >> shift;
            const std::uint64_t rem = p & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            if (rem > half || (rem == half && (q & 1u)))
                ++q;
        }           // else p * 2^-shift < 1/2: rounds to 0
        count += q; // whole * 10000 is even, so q's parity is the count's
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (count > limit)
        return std::nullopt;
    if (count == 0)
        return std::string("0");

    char buf[32];
    char* p = buf;
    if (negative)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, count / 10000u).ptr;
    unsigned fracDigits = static_cast<unsigned>(count % 10000u);
    if (fracDigits != 0) {
        *p++ = '.';
        char d[4];
        for (int i = 3; i >= 0; --i) {
            d[i] = static_cast<char>('0' + fracDigits % 10);
            fracDigits /= 10;
        }
        int nd = 4;
        while (d[nd - 1] == '0')
            --nd;
        std::memcpy(p, d, static_cast<std::size_t>(nd));
        p += nd;
    }
    return std::string(buf, p);
}

std::optional<std::string> fifteenDigitText(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return significantText(value, 15);
}

double round15(double value) {
    if (!std::isfinite(value))
        return value;
    if (value == 0.0)
        return 0.0; // "0" reads back as positive zero
    // The same 15 significant digits that fifteenDigitText writes, read back;
    // where the point stands in the text does not change the value.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double v = 0.0;
    const auto back = std::from_chars(buf, r.ptr, v, std::chars_format::general);
    if (back.ec == std::errc::result_out_of_range)
        return std::signbit(value) ? -HUGE_VAL : HUGE_VAL; // rounded past DBL_MAX
    return v;
}

} // namespace calc
