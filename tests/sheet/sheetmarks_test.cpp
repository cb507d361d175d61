// The marks that tell without stopping, decided without a window: how a number box's
// text reads when it is no number, a value changed in VIEW, and the range end an entry
// rule kept in place of what was typed (on the form over a temporary database file).
#include <gtest/gtest.h>

#include "sheet/formrules.h"
#include "sheet/sheetmarks.h"
#include "tests/sheet/formfixture.h"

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
        {"hcf", "abc", "reads as 0"},        // a stored result shown
        {"prevet", "1e999", "is no number"}, // even the lenient reading has no figure
        {"comments", "abc", ""},             // no number box
        {"lane", "L", ""},
        {"racedate", "2026-05-01", ""},
        {"option1", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::numberMark(c.field, QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.mark))
            << c.field << " '" << c.text << "'";
}

TEST(NotStoredMark, OnlyInViewWhereNothingTypedIsStored) {
    EXPECT_TRUE(sheet::notStoredMark(Mode::View, true));
    EXPECT_FALSE(sheet::notStoredMark(Mode::View, false));
    for (const Mode m : {Mode::Edit, Mode::Add, Mode::Query})
        EXPECT_FALSE(sheet::notStoredMark(m, true));
}

using formtest::FormTest;

TEST_F(FormTest, LeavingAFieldThatKeptARangeEndSaysSo) {
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
        const char* note; // empty: none
    };
    const Case cases[] = {
        {"pressuremb", "500", "800",
         "500 is below 800 mbar, so 800 was kept. Inches of mercury go in the inHg box."},
        {"pressuremb", "1013", "1013", ""},
        {"pressurehg", "40", "35.43",
         "40 is above 35.43 inHg, so 35.43 was kept. Millibars go in the mbar box."},
        {"tempc", "78", "60",
         "78 is above 60 Deg C, so 60 was kept. Degrees Fahrenheit go in the Deg F box."},
        {"tempf", "5", "14",
         "5 is below 14 Deg F, so 14 was kept. Degrees Celsius go in the Deg C box."},
        {"humidity", "140", "100", "140 is above 100 % Rh, so 100 was kept."},
        {"prevhcf", "2.5", "1", "2.5 is above 2, so 1 was kept."},
        {"prevhcf", "-1", "1", "-1 is not above 0, so 1 was kept."},
    };
    open();
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    form().load();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        form().set(c.field, QString::fromLatin1(c.typed), sheet::Origin::Racer);
        const auto change = form().leave(c.field);
        EXPECT_EQ(form().text(c.field), c.kept);
        EXPECT_EQ(change.note.toStdString(), c.note);
    }
}

TEST_F(FormTest, AValueChangedInViewIsMarkedNotStored) {
    open();
    form().set("quarter", "9.99", sheet::Origin::Racer);
    EXPECT_TRUE(sheet::notStoredMark(form(), s(), "quarter"));
    EXPECT_FALSE(sheet::notStoredMark(form(), s(), "sixty"));
    form().set("quarter", "10.7", sheet::Origin::Racer); // typed back as it was
    EXPECT_FALSE(sheet::notStoredMark(form(), s(), "quarter"));
    s().enterEdit();
    form().load();
    form().set("quarter", "9.98", sheet::Origin::Racer);
    EXPECT_FALSE(sheet::notStoredMark(form(), s(), "quarter")) << "EDIT stores it on Save";
}

} // namespace
