// The marks that tell without stopping, decided without a window: how a number box's
// text reads when it is no number, and a value changed in VIEW.
#include <gtest/gtest.h>

#include "sheet/sheetmarks.h"

namespace {

using sheet::Mode;

TEST(NumberMark, ANumberBoxThatIsNoNumberSaysHowItReads) {
    struct Case {
        const char* field;
        const char* text;
        const char* mark; // empty: not marked
    };
    const Case cases[] = {
        {"quarter", "1o.52", "reads as 1"},
        {"quartermph", "abc", "reads as 0"},
        {"sixty", " 1.52 ", ""},
        {"quarter", "10.52", ""},
        {"reaction", ".5e-1", ""},
        {"tsused", "1,2", "reads as 1"},
        {"class", "", ""},
        {"pressuremb", "  ", ""},
        {"hcf", "abc", "reads as 0"},           // a stored result shown
        {"prevet", "1e999", "is no number"},    // even the lenient reading has no figure
        {"comments", "abc", ""},                // no number box
        {"lane", "L", ""},
        {"racedate", "2026-05-01", ""},
        {"option1", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::numberMark(c.field, QString::fromLatin1(c.text)), QString::fromLatin1(c.mark))
            << c.field << " '" << c.text << "'";
}

TEST(NotStoredMark, OnlyInViewWhereNothingTypedIsStored) {
    EXPECT_TRUE(sheet::notStoredMark(Mode::View, true));
    EXPECT_FALSE(sheet::notStoredMark(Mode::View, false));
    for (const Mode m : {Mode::Edit, Mode::Add, Mode::Query})
        EXPECT_FALSE(sheet::notStoredMark(m, true));
}

} // namespace
