// Calculate's results on the form and what is said of them, without a window: the
// results written or left, the note under them, a prediction no car can run, a TS
// setting Calculate left grey, results the readings moved away from, and Save's slip
// question, each on the form over a temporary database file.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "calc/sheetcalc.h"
#include "sheet/formrules.h"
#include "tests/sheet/formfixture.h"

namespace {

using formtest::FormTest;
using sheet::Origin;

const char* const kInputs[] = {"pressuremb", "pressurehg", "tempc",  "tempf", "humidity",
                               "prevhcf",    "prevet",     "prevts", "class", "tsratio"};

struct CalcCase {
    const char* name;
    float k;
    std::array<const char*, 10> in; // kInputs
    const char* warning;            // nullptr: none, and the results below are written
    std::array<const char*, 5> out; // relalt, hcf, predet, predts, tsused
    const char* note;
    bool etRed, tsRed;
};

// The run shown holds the results 111, 1.111, 11.1111, 0.5555, 0.4444 before.
// clang-format off
const CalcCase kCalcCases[] = {
    {"NoPressure", 0.2f, {"", "", "20", "68", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Calculate needs the barometric pressure of this run.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"NoTemperature", 0.2f, {"1000", "", "", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Calculate needs the temperature of this run.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"NoReadingsAtAll", 0.2f, {"", "", "", "", " ", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Calculate needs the barometric pressure, the temperature and the relative humidity of "
     "this run.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"NoTemperatureNorHumidity", 0.2f, {"1000", "", "", "", "", "1", "10.5", "1.2", "10.4", "0"},
     "Calculate needs the temperature and the relative humidity of this run.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypoBaselineEt", 0.2f, {"1000", "", "20", "", "50", "1.02", "1o.5", "1.2", "10.4", "0.03"},
     "Baseline ET \"1o.5\" is not a number.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypoPressure", 0.2f, {"1o13", "", "20", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Barometric Pressure (mbar) \"1o13\" is not a number.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypoClass", 0.2f, {"1000", "", "20", "", "50", "1.02", "10.5", "1.2", "10,4", "0.03"},
     "Class Index \"10,4\" is not a number.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypicalEvening", 0.2f, {"1000", "", "20", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "10.5415", "0.7755", "0.7755"}, "", false, false},
    {"FromInchesAndFahrenheit", 0.2f, {"", "29.92", "", "59", "0", "1", "10.5", "1.2", "10.4", "0"},
     nullptr, {"0", "1", "10.5", "0.5555", "0.4444"}, "", false, false},
    {"NoBaselineEtOnlyTheAir", 0.2f, {"1000", "", "20", "", "50", "1.02", "", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "", "", "0.4444"},
     "No baseline ET: only the air was worked out.", false, false},
    {"NoClassIndexNoSetting", 0.2f, {"1000", "", "20", "", "50", "1.02", "10.5", "1.2", "", "0.03"},
     nullptr, {"1423", "1.040293", "10.5415", "", "0.4444"},
     "No class index: the TS setting was not worked out.", false, false},
    {"NoSettingReachesTheIndex", 0.2f, {"800", "", "60", "", "100", "1", "10", "0", "10", "0.03"},
     nullptr, {"20905", "2.11449", "11.6156", "-4.8468", "0.4444"},
     "No throttle-stop setting reaches the class index in this air.", false, true},
    {"AnEtNoCarRuns", 0.2f, {"1000", "", "20", "", "50", "1.02", "-10.5", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "-10.5415", "64.0245", "0.4444"},
     "This prediction cannot be run: check the baseline.", true, false},
};
// clang-format on

void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsCaseTest : public FormTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(ResultsCaseTest, WrittenOnlyFromReadingsGivenAndMarkedAsTheyAre) {
    const CalcCase& c = GetParam();
    open(c.k);
    sheet::ResultsState results;
    sheet::resultsShown(results, form());
    for (std::size_t i = 0; i < c.in.size(); ++i)
        form().set(kInputs[i], QString::fromLatin1(c.in[i]), Origin::Racer);
    const auto done = s().calculate(form());
    EXPECT_EQ(done.refusal.toStdString(), c.warning ? c.warning : "");
    if (done.done())
        sheet::resultsCalculated(results, form(), done);
    for (std::size_t i = 0; i < c.out.size(); ++i)
        EXPECT_EQ(form().text(sheet::kResultFields[i]), c.out[i]) << sheet::kResultFields[i];
    if (done.done()) {
        const auto look = sheet::resultsLook(results, form());
        ASSERT_TRUE(look);
        EXPECT_EQ(look->note.toStdString(), c.note);
        EXPECT_FALSE(look->stale);
        // A TS setting Calculate did not work out, left as it was, does not look fresh.
        EXPECT_EQ(look->outOfDate("predts"), std::string_view(c.out[3]) == "0.5555");
        EXPECT_FALSE(look->outOfDate("relalt"));
    }
    EXPECT_EQ(!sheet::unrunnableEt(form().value("predet")).isEmpty(), c.etRed);
    EXPECT_EQ(!sheet::unrunnableTs(form().value("predts")).isEmpty(), c.tsRed);
    EXPECT_EQ(done.etUnrunnable, c.etRed);
    EXPECT_EQ(done.tsUnrunnable, c.tsRed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsCaseTest, ::testing::ValuesIn(kCalcCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After Calculate a reading the racer changes greys every result; the sheet's own
// writes as the cursor passes change no reading of a stored run; a baseline copied in
// is a change of Calculate's inputs too.
TEST_F(FormTest, ResultsOlderThanTheReadingsOnTheForm) {
    open(0.2f);
    sheet::ResultsState results;
    sheet::resultsShown(results, form()); // run 2 holds results of its own
    form().leave("pressuremb");           // inHg written afresh: no reading typed
    EXPECT_FALSE(sheet::resultsLook(results, form()));
    form().set("humidity", "80", Origin::Racer);
    results.readingTyped();
    auto look = sheet::resultsLook(results, form());
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->stale);
    EXPECT_EQ(look->note, QString::fromLatin1(calc::kResultsStale));

    ASSERT_TRUE(s().calculate(form()).done());
    sheet::resultsCalculated(results, form(), s().calculate(form()));
    EXPECT_FALSE(sheet::resultsLook(results, form())->stale);
    form().set("prevet", "10.52", Origin::Rule); // as a baseline copy writes it
    EXPECT_TRUE(sheet::resultsLook(results, form())->stale);
    form().load(); // another run shown
    sheet::resultsShown(results, form());
    EXPECT_FALSE(sheet::resultsLook(results, form()));
}

TEST_F(FormTest, SaveAsksOfTheFirstSlipFigureOnTheFormThatIsNoNumber) {
    open();
    EXPECT_FALSE(sheet::slipQuestion(form(), false)) << "10.7 and empty boxes";
    form().set("quartermph", "abc", Origin::Racer);
    form().set("sixty", "1,4", Origin::Racer);
    const auto ask = sheet::slipQuestion(form(), false);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->field, "sixty");
    EXPECT_EQ(ask->question, "Run 2's 60' \"1,4\" is not a number. Save anyway?");
    // Handed to the record (a move in EDIT asked first): not asked again for the move.
    s().enterEdit();
    form().flush();
    EXPECT_FALSE(sheet::slipQuestion(form(), true));
    EXPECT_TRUE(sheet::slipQuestion(form(), false)) << "Save still names it";
    form().set("quarter", "1o.52", Origin::Racer);
    EXPECT_EQ(sheet::slipQuestion(form(), true)->field, "quarter");
}

TEST_F(FormTest, TheAirOfTheReadingsOnTheForm) {
    open();
    EXPECT_EQ(sheet::airOfReadings(form())[4].full,
              sheet::airReadings(calc::airFiguresOfReadings("1005", "18", "40"))[4].full);
    form().set("pressuremb", "29.85 in", Origin::Racer);
    EXPECT_EQ(sheet::airOfReadings(form())[4].shown, "") << "no density from a typo";
    EXPECT_FALSE(sheet::airOfReadings(form())[0].shown.isEmpty()) << "the water needs no pressure";
}

TEST_F(FormTest, TheAirShownIsOutOfDateOnceTheReadingsMoveAwayFromIt) {
    open();
    const sheet::AirReadings shown = sheet::airOfReadings(form());
    EXPECT_FALSE(sheet::airOutOfDate(shown, form()));
    EXPECT_FALSE(sheet::airOutOfDate(sheet::noAirReadings(), form())) << "an empty panel";
    struct Case {
        const char* field;
        const char* text;
        bool outOfDate;
    };
    const Case cases[] = {
        {"tempc", "25", true},           {"humidity", "41", true}, {"pressuremb", "1006", true},
        {"pressuremb", "1o05", true},    // a typo: no figure of the readings now
        {"pressuremb", "1005.0", false}, // the same air, written another way
        {"class", "10.9", false},        // no reading of the air
        {"prevet", "", false},
    };
    for (const auto& c : cases) {
        const QString before = form().value(c.field);
        form().set(c.field, c.text, Origin::Racer);
        EXPECT_EQ(sheet::airOutOfDate(shown, form()), c.outOfDate) << c.field << " " << c.text;
        form().set(c.field, before, Origin::Racer);
        EXPECT_FALSE(sheet::airOutOfDate(shown, form())) << c.field << " back";
    }
}

} // namespace
