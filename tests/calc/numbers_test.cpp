/*
 * Checks the conversions between text and double in both directions by running tables of texts and
 * values through them. One reader takes the leading number of a text and falls back to 0; the
 * other gives no value unless the whole text is a number. The writers turn a double into a 16-bit
 * integer, seven or fifteen significant digits, or at most four decimals, and give no value when
 * the result wouldn't fit the form. Their tables mark that with a null text. Random values then
 * compare two writers with the C library and with round15.
 */
#include "calc/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace calc;

namespace {

struct ReadCase {
    const char* text;
    double value;
};

TEST(LenientReading, TakesTheLongestLeadingNumber) {
    const ReadCase cases[] = {
        {"1013.2 mb", 1013.2},
        {"", 0},
        {"abc", 0},
        {"mb 1013", 0},
        {"12abc", 12},
        {"  12 34 ", 1234},      // blanks removed wherever they stand
        {"\t1\n0.5", 10.5},      // tab and line feed are blanks too
        {"- 1 2 . 5 e 1", -125}, // ... also inside sign, point and exponent
        {"1\r2", 1},             // carriage return is not a blank
        {"+7", 7},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"+-5", 0},
        {"1.2.3", 1.2},
        {"1,5", 1},
        {"2E3x", 2000},
        {"2e3", 2000},
        {"1.5D2", 150},
        {"1.5d-2", 0.015},
        {"1E+05", 100000},
        {"1e", 1}, // an exponent needs a digit
        {"1e+", 1},
        {"1D-x", 1},
        {"3e2.5", 300},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e-999", 0}, // underflow reads as zero
        {"0.1000000000000000055511151231257827021181583404541015625000000000000000000000001", 0.1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLenient(c.text), c.value) << '"' << c.text << '"';
}

// 0 and -0 compare equal, so only signbit can show that the sign survived. 1.7976931348623159e308
// lies just past the largest double and rounds to infinity, not down.
TEST(LenientReading, OverflowReadsAsInfinityAndNegativeZeroKeepsItsSign) {
    EXPECT_EQ(readLenient("1e999"), HUGE_VAL);
    EXPECT_EQ(readLenient("-1 e 999"), -HUGE_VAL);
    EXPECT_EQ(readLenient("1.7976931348623159e308"), HUGE_VAL);
    EXPECT_EQ(readLenient("0.0001e-320"), 0.0);
    EXPECT_TRUE(std::signbit(readLenient("-0")));
}

TEST(LenientReading, LongTexts) {
    // Past the short buffer, with an exponent that is dropped and one that is not.
    const std::string ones(70, '1');
    EXPECT_EQ(readLenient(ones + "e"), 1.1111111111111111e69);
    EXPECT_EQ(readLenient(ones + "e-69"), 1.1111111111111111);
    // Neither part fits a double by itself: the digits mean 1e-401, which would underflow to 0,
    // and 1e500 would overflow. Only when digits and exponent are combined first is the result
    // 1e99.
    EXPECT_EQ(readLenient("0." + std::string(400, '0') + "1e500"), 1e99);
}

// Blanks are allowed around the number but not within it, so 12 5, which the lenient reader takes
// as 125, is refused. Overflow is refused too, while 1e-999 still reads as 0.
TEST(StrictReading, WholeTextMustBeOneNumber) {
    const ReadCase good[] = {
        {" 12.5 ", 12.5}, {"1e3", 1000},      {"1D3", 1000}, {"+.5", 0.5},
        {"-7", -7},       {"\t0.03\n", 0.03}, {"5.", 5},     {"1e-999", 0},
    };
    for (const auto& c : good) {
        const auto v = readStrict(c.text);
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
    }
    const char* bad[] = {"",    "  ",    "12 5", "12x", "1e",  "1e+",   ".",   "-",
                         "+-1", "1.2.3", "x12",  "inf", "nan", "1e999", "- 5", "1,5"};
    for (const char* t : bad)
        EXPECT_FALSE(readStrict(t).has_value()) << '"' << t << '"';
}

TEST(IntegerText, NearestWithTiesToEvenWithinSixteenBits) {
    struct Case {
        double value;
        const char* text; // nullptr: no value
    };
    // The limits apply after rounding: -32768.5 is a tie that goes to the even -32768 and fits,
    // while 32767.5 goes to 32768 and doesn't. 65541 must give no value, not the 5 left by cutting
    // it to 16 bits. 0.49999999999999994 catches rounding by adding 0.5, as that sum is 1 in
    // double.
    const Case cases[] = {
        {1423.4, "1423"},     {-9159.3, "-9159"},   {0.5, "0"},
        {1.5, "2"},           {2.5, "2"},           {-0.5, "0"},
        {-1.5, "-2"},         {-0.0, "0"},          {0.49999999999999994, "0"},
        {32767.4, "32767"},   {32767.5, nullptr},   {32768, nullptr},
        {-32768.5, "-32768"}, {-32768.51, nullptr}, {-32769, nullptr},
        {65541, nullptr},     {1e10, nullptr},      {NAN, nullptr},
        {HUGE_VAL, nullptr},  {-HUGE_VAL, nullptr},
    };
    for (const auto& c : cases) {
        const auto t = integerText(c.value);
        if (c.text) {
            ASSERT_TRUE(t.has_value()) << c.value;
            EXPECT_EQ(*t, c.text) << c.value;
            EXPECT_EQ(*roundToInt16(c.value), std::stoi(c.text));
        } else {
            EXPECT_FALSE(t.has_value()) << c.value;
            EXPECT_FALSE(roundToInt16(c.value).has_value()) << c.value;
        }
    }
}

struct TextCase {
    double value;
    const char* text; // nullptr: no value
};

// Runs one writer over a table. It returns void because a failed ASSERT_TRUE leaves by a plain
// return; that ends this table and keeps an empty t from being read.
void expectTexts(std::optional<std::string> (*form)(double), const TextCase* begin,
                 const TextCase* end) {
    for (auto c = begin; c != end; ++c) {
        const auto t = form(c->value);
        if (c->text) {
            ASSERT_TRUE(t.has_value()) << c->value;
            EXPECT_EQ(*t, c->text) << c->value;
        } else {
            EXPECT_FALSE(t.has_value()) << c->value << " gave " << *t;
        }
    }
}

TEST(SevenDigitText, SinglePrecisionToSevenDigits) {
    // Floats next to FLT_MAX are 2^104 apart, so this is the exact midpoint between FLT_MAX and
    // the next step up. The tie goes to infinity, which has no text; the double just below it
    // still rounds to FLT_MAX.
    const double aboveFloat = double(FLT_MAX) + std::ldexp(1.0, 103);
    const TextCase cases[] = {
        {1.04029286, "1.040293"},
        {1.0, "1"},
        {0.78054053, "0.7805405"},
        {2.11449, "2.11449"},
        {0, "0"},
        {-0.0, "0"},
        {-1.25, "-1.25"},
        {0.1, "0.1"}, // the float nearest 0.1 is 0.100000001...
        {1234567, "1234567"},
        {9999999.5, "1E+07"}, // the float rounds up to 1e7
        {123456789, "1.234568E+08"},
        {0.00001, "0.00001"},
        {0.000001, "1E-06"},
        {-2.5e-7, "-2.5E-07"},
        {3e38, "3E+38"},
        {double(FLT_MAX), "3.402823E+38"},
        {std::nextafter(aboveFloat, 0.0), "3.402823E+38"}, // still rounds to FLT_MAX
        {aboveFloat, nullptr},
        {1e39, nullptr},
        {HUGE_VAL, nullptr},
        {NAN, nullptr},
    };
    expectTexts(sevenDigitText, std::begin(cases), std::end(cases));
}

TEST(FourDecimalText, NearestTenThousandthOfTheExactValue) {
    const TextCase cases[] = {
        {10.54154, "10.5415"},
        {10.50, "10.5"},
        {11, "11"},
        {-0.10946, "-0.1095"},
        {10.12345, "10.1235"}, // the double lies just above the tie
        {10.03125, "10.0312"}, // an exact tie goes to the even digit
        {0.09375, "0.0938"},   // exact tie, even upwards
        {-0.03125, "-0.0312"},
        {0.00005, "0.0001"}, // 5.0000000000000002e-05: above the tie
        {0.00015, "0.0001"}, // 1.4999999999999999e-04: below the tie
        {23.88888888888889, "23.8889"},
        {74.3, "74.3"},
        {0.7755, "0.7755"},
        {-4.846799999, "-4.8468"},
        {0, "0"},
        {-0.0, "0"},
        {-0.00004, "0"}, // rounds to zero: no minus sign
        {1e-300, "0"},
        {5e-324, "0"},
        {922337203685477.5, "922337203685477.5"}, // within the 64-bit count
        {-922337203685477.5, "-922337203685477.5"},
        {922337203685477.625, nullptr}, // 9223372036854776250 ten-thousandths
        {-922337203685477.625, nullptr},
        {1e15, nullptr},
        {HUGE_VAL, nullptr},
        {NAN, nullptr},
    };
    expectTexts(fourDecimalText, std::begin(cases), std::end(cases));
}

// The C library's "%.4f" rounds the exact binary value, ties to even: it must agree.
TEST(FourDecimalText, AgreesWithExactDecimalExpansion) {
    std::mt19937_64 gen(20240611);
    // Magnitudes end at 1e14, well inside the 64-bit count of ten-thousandths, so value() below
    // has something to return.
    std::uniform_real_distribution<double> exponent(-8, 14);
    std::uniform_int_distribution<int> tie(0, 3);
    for (int i = 0; i < 20000; ++i) {
        double v = std::pow(10.0, exponent(gen));
        // A multiple of 1/32 such as 3/32 = 0.09375 can end in a 5 in the fifth decimal, an exact
        // tie. Odd rounds add 0.00005, which has no exact binary form, and so can land right
        // beside a tie, as in 0.0625 + 0.00005.
        if (tie(gen) == 0) // many exact ties: multiples of 1/32 are exact binary values
            v = std::round(v * 32.0) / 32.0 + 0.00005 * (i % 2);
        if (i % 3 == 0)
            v = -v;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.4f", v);
        std::string expected = buf;
        // The text has a point, which stops this loop: 100.0000 becomes 100. and then 100, not 1.
        while (expected.back() == '0')
            expected.pop_back();
        if (expected.back() == '.')
            expected.pop_back();
        if (expected == "-0")
            expected = "0";
        ASSERT_EQ(fourDecimalText(v).value(), expected) << "%.17g" << v;
    }
}

TEST(FifteenDigitText, FifteenSignificantDigits) {
    const TextCase cases[] = {
        {30 * 1013.25 / 29.92, "1015.95922459893"},
        {1013 * 29.92 / 1013.25, "29.912617813965"},
        {29.92 * 1013.25 / 29.92, "1013.25"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456, "1.23456789012346E+15"},
        {0.00001, "0.00001"},
        {0.000001234, "1.234E-06"},
        {1e-300, "1E-300"},
        {DBL_MAX, "1.79769313486232E+308"},
        {HUGE_VAL, nullptr},
        {NAN, nullptr},
    };
    expectTexts(fifteenDigitText, std::begin(cases), std::end(cases));
}

TEST(Round15, IsTheFifteenDigitTextReadBack) {
    EXPECT_EQ(round15(0.1 + 0.2), 0.3);
    EXPECT_EQ(round15(1015.9592245989304), 1015.95922459893);
    EXPECT_FALSE(std::signbit(round15(-0.0)));
    // NaN and infinity have no fifteen-digit text, so round15 hands them back as they are.
    EXPECT_TRUE(std::isnan(round15(NAN)));
    EXPECT_EQ(round15(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(round15(DBL_MAX), HUGE_VAL); // 1.79769313486232E+308 lies past DBL_MAX

    std::mt19937_64 gen(7);
    // Goes down to 1e-320, where doubles hold fewer digits, and stops at 1e307 so that rounding up
    // can't overflow.
    std::uniform_real_distribution<double> exponent(-320, 307);
    for (int i = 0; i < 20000; ++i) {
        const double v = (i % 2 ? -1 : 1) * std::pow(10.0, exponent(gen));
        ASSERT_EQ(round15(v), readLenient(*fifteenDigitText(v))) << v;
    }
}

} // namespace
