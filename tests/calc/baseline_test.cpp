/*
 * Gives copyBaselineText texts as shown and compares the copies. The leading number is read
 * leniently, blanks and D exponents included, then rewritten with 15 digits: 0.1000000000000001
 * becomes 0.1, and text without a number becomes 0.
 */
#include "calc/baseline.h"

#include <gtest/gtest.h>

using namespace calc;

namespace {

TEST(BaselineCopy, LenientReadingAsFifteenDigitText) {
    struct Case {
        const char* shown;
        const char* copied;
    };
    const Case cases[] = {
        {"", "0"},
        {"10.120", "10.12"},
        {"1.040293", "1.040293"},
        {"abc", "0"},
        {" 9.8765 s", "9.8765"},
        {"-0", "0"},
        {"1D2", "100"},
        {"0.1000000000000001", "0.1"},
        {"0.7755", "0.7755"},
        {"-4.8468", "-4.8468"},
        {"1e999", "1e999"}, // no 15-digit text: carried over as shown, never "inf"
    };
    for (const auto& c : cases)
        EXPECT_EQ(copyBaselineText(c.shown), c.copied) << '"' << c.shown << '"';
}

} // namespace
