/*
 * Feeds texts for weather, baseline run and class to calculate() and compares the fields it
 * writes, in order, or the error it gives. The values form a chain: relative altitude and HCF come
 * from the weather, the HCF with its baseline gives the predicted ET, and that with class and TS
 * ratio gives the predicted TS and the TS used. A step without a value must leave the whole list
 * of writes empty. Fixed tables cover known results and failures, and random texts check the form
 * of whatever is written.
 */
#include "calc/numbers.h"
#include "calc/performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace calc;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// Turns the writes into plain pairs that can be compared and printed as one vector, so an extra,
// lost or misplaced write fails the test as surely as a wrong text.
Writes writesOf(const CalcResult& r) {
    Writes w;
    for (const auto& f : r.writes)
        w.emplace_back(f.field, f.text);
    return w;
}

// Empty defaults stand for fields left blank. Neighbouring parameters have the same type, so
// swapped arguments still compile: the order is baseline HCF, ET and TS, then class and TS ratio.
CalcInputs inputs(const char* pressmb, const char* tempc, const char* humid,
                  const char* prevhcf = "", const char* prevet = "", const char* prevts = "",
                  const char* classIndex = "", const char* tsratio = "", float k = 0.2f) {
    return {pressmb, tempc, humid, prevhcf, prevet, prevts, classIndex, tsratio, k};
}

struct Case {
    const char* name;
    CalcInputs in;
    Writes out;
};

TEST(Calculate, WritesTheOutputsInOrder) {
    // In the example run predts is 1.2 + (10.4 - 10.5415) * 3 = 0.7755, where 3 is 100 times the
    // TS ratio. It uses predet as written: the unrounded 10.541451 would give 0.7756. With k 0 the
    // correction drops out and 1.2 + (10.4 - 10.5) * 3 = 0.9. A blank or zero baseline HCF is
    // replaced by 1, and that write comes before predet, which divides by it. A blank or zero TS
    // ratio isn't an error: the list just ends at predet.
    const Case cases[] = {
        {"ISA sea level",
         inputs("1013.25", "15", "0", "1", "10.5"),
         {{"relalt", "0"}, {"hcf", "1"}, {"predet", "10.5"}}},
        {"ISA sea level, any k",
         inputs("1013.25", "15", "0", "1", "10.5", "", "", "", 3.7f),
         {{"relalt", "0"}, {"hcf", "1"}, {"predet", "10.5"}}},
        {"example run",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03"),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"predet", "10.5415"},
          {"predts", "0.7755"},
          {"tsused", "0.7755"}}},
        {"empty baseline HCF",
         inputs("1000", "20", "50", "", "10.5", "1.2", "10.4", "0.03"),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"prevhcf", "1"},
          {"predet", "10.5833"},
          {"predts", "0.6501"},
          {"tsused", "0.6501"}}},
        {"baseline HCF reads 0",
         inputs("1000", "20", "50", "0.0 x", "10.5", "1.2", "10.4", "0.03"),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"prevhcf", "1"},
          {"predet", "10.5833"},
          {"predts", "0.6501"},
          {"tsused", "0.6501"}}},
        {"TS ratio empty",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", ""),
         {{"relalt", "1423"}, {"hcf", "1.040293"}, {"predet", "10.5415"}}},
        {"TS ratio 0",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0"),
         {{"relalt", "1423"}, {"hcf", "1.040293"}, {"predet", "10.5415"}}},
        {"k = 0",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03", 0.0f),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"predet", "10.5"},
          {"predts", "0.9"},
          {"tsused", "0.9"}}},
        {"baseline ET empty",
         inputs("1000", "20", "50", "1.02", "", "1.2", "10.4", "0.03"),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"predet", "0"},
          {"predts", "32.4"},
          {"tsused", "32.4"}}},
        {"thin hot wet air",
         inputs("800", "60", "100"),
         {{"relalt", "20905"}, {"hcf", "2.11449"}, {"prevhcf", "1"}, {"predet", "0"}}},
        {"dense cold dry air",
         inputs("1200", "-10", "0"),
         {{"relalt", "-9159"}, {"hcf", "0.7805405"}, {"prevhcf", "1"}, {"predet", "0"}}},
        {"slower than the class lowers the TS setting",
         inputs("800", "60", "100", "1", "10", "0", "10", "0.03"),
         {{"relalt", "20905"},
          {"hcf", "2.11449"},
          {"predet", "11.6156"},
          {"predts", "-4.8468"},
          {"tsused", "-4.8468"}}},
        {"texts read leniently",
         inputs(" 1000 mb", "2 0", "50%", "1.02", "10.5", "1.2", "10.4", "3e-2"),
         {{"relalt", "1423"},
          {"hcf", "1.040293"},
          {"predet", "10.5415"},
          {"predts", "0.7755"},
          {"tsused", "0.7755"}}},
        // The HCF as shown, to 7 digits, feeds the prediction: the unrounded HCF would
        // give 10.7809 and 10.675.
        {"prediction from the HCF as shown",
         inputs("911.2", "20", "50", "1.02", "10.5"),
         {{"relalt", "4573"}, {"hcf", "1.163908"}, {"predet", "10.7808"}}},
        {"prediction from the HCF as shown, rounding down",
         inputs("927.3", "10", "50", "1.02", "10.5"),
         {{"relalt", "2629"}, {"hcf", "1.107907"}, {"predet", "10.6751"}}},
        // A negative baseline HCF with k = 0: q ^ 0 is 1, a defined step.
        {"negative baseline HCF, k = 0",
         inputs("1000", "20", "50", "-1", "10.5", "", "", "", 0.0f),
         {{"relalt", "1423"}, {"hcf", "1.040293"}, {"predet", "10.5"}}},
    };
    for (const auto& c : cases) {
        const CalcResult r = calculate(c.in);
        EXPECT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(writesOf(r), c.out) << c.name;
    }
}

struct FailCase {
    const char* name;
    CalcInputs in;
    CalcError error;
};

// Any step without a value: an error and no writes at all, not even the baseline guard.
TEST(Calculate, UndefinedStepsWriteNothing) {
    // OutOfRange means the altitude has a value that the run sheet can't show; Undefined means a
    // step has no value or no text to write. Several rows fail only at the last steps, after
    // altitude and HCF have come out well, which shows that earlier results are dropped along with
    // the failing one. The negative baseline HCF fails here because a negative ratio has no real
    // power of 0.2, while the same value with k 0 succeeds above.
    const FailCase cases[] = {
        {"empty pressure, humid air: negative density", inputs("", "20", "50"),
         CalcError::Undefined},
        {"pressure 0, dry air: zero density is far above the range", inputs("0", "15", "0"),
         CalcError::OutOfRange},
        {"all empty", inputs("", "", ""), CalcError::OutOfRange},
        {"pressure far too high", inputs("1e300", "15", "0"), CalcError::OutOfRange},
        {"pressure past double precision in pascals", inputs("1e308", "15", "0"),
         CalcError::Undefined},
        {"pressure reads infinite", inputs("1e999", "15", "0"), CalcError::Undefined},
        {"temperature -237.3 divides by zero", inputs("1013.25", "-237.3", "50"),
         CalcError::Undefined},
        {"temperature -273.15 divides by zero", inputs("1013.25", "-273.15", "0"),
         CalcError::Undefined},
        {"huge humidity", inputs("1013.25", "15", "1e300"), CalcError::Undefined},
        {"negative baseline HCF under a fractional power",
         inputs("1000", "20", "50", "-1", "10.5", "1.2", "10.4", "0.03"), CalcError::Undefined},
        {"baseline HCF reads infinite", inputs("1000", "20", "50", "1e999", "10.5"),
         CalcError::Undefined},
        {"predicted ET past the 64-bit count", inputs("1000", "20", "50", "1.02", "1e15"),
         CalcError::Undefined},
        {"predicted TS past the 64-bit count",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "1e300"), CalcError::Undefined},
        {"TS ratio reads infinite",
         inputs("1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "1e999"), CalcError::Undefined},
        {"k not a number", inputs("1000", "20", "50", "1.02", "10.5", "", "", "", NAN),
         CalcError::Undefined},
        {"k infinite", inputs("1000", "20", "50", "1.02", "10.5", "", "", "", HUGE_VALF),
         CalcError::Undefined},
    };
    for (const auto& c : cases) {
        const CalcResult r = calculate(c.in);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.writes.empty()) << c.name;
    }
}

TEST(Calculate, ErrorMessages) {
    EXPECT_EQ(calcErrorMessage(CalcError::Undefined),
              "The weather readings give no valid result. Check the barometric pressure, "
              "temperature and humidity.");
    EXPECT_EQ(calcErrorMessage(CalcError::OutOfRange),
              "The weather readings give a relative altitude outside the range the run sheet can "
              "show. Check the barometric pressure, temperature and humidity.");
}

// Whatever the texts, a written text is a plain number of its form: never "nan",
// "inf" or a wrapped integer.
TEST(Calculate, WrittenTextsAreAlwaysNumbers) {
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-5, 40);
    // Mixes blank texts, texts without a number, values within 1300 of zero and, in about a third
    // of the calls, wider ones. The exponent is divided as an integer, so these are scaled by
    // whole powers of ten from 0.1 to 1e10.
    auto text = [&]() -> std::string {
        switch (gen() % 6) {
        case 0:
            return "";
        case 1:
            return "x";
        case 2:
        case 3: // the ranges the entry rules keep, and a little beyond
            return *fifteenDigitText(mantissa(gen) * 1300.0);
        default:
            return *fifteenDigitText(mantissa(gen) * std::pow(10.0, exponent(gen) / 4));
        }
    };
    int succeeded = 0;
    for (int i = 0; i < 5000; ++i) {
        // A braced list is evaluated from left to right, so the draws from gen happen in a fixed
        // order and a failing round can be repeated with the same library.
        CalcInputs in{text(), text(), text(),
                      text(), text(), text(),
                      text(), text(), static_cast<float>(mantissa(gen))};
        const CalcResult r = calculate(in);
        if (!r.ok()) {
            EXPECT_TRUE(r.writes.empty());
            continue;
        }
        ++succeeded;
        for (const auto& w : r.writes) {
            // readStrict accepts a text only if all of it is one finite number, which rules out
            // nan, inf and stray characters in one step.
            const auto v = readStrict(w.text);
            ASSERT_TRUE(v.has_value()) << w.field << '=' << w.text;
            if (w.field == "relalt") {
                EXPECT_GE(*v, -32768);
                EXPECT_LE(*v, 32767);
            }
        }
    }
    EXPECT_GT(succeeded, 0); // the sample reaches the writing path
}

TEST(SaturationVapourPressure, DefinedAwayFromTheSingularity) {
    EXPECT_NEAR(saturationVapourPressure(0), 6.1053, 1e-4);
    EXPECT_NEAR(saturationVapourPressure(20), 23.3, 0.1);
    // NaN isn't equal even to itself, so the value at -237.3, where the formula divides by zero,
    // is tested with isnan and not by comparison.
    EXPECT_TRUE(std::isnan(saturationVapourPressure(-237.3)));
}

} // namespace
