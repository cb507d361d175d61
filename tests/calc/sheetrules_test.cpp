// The entry rules and Calculate as the run sheet applies them: nothing worked out from
// an empty box or a typo, a pressure in the other unit moved, the wet-bulb rule only for
// a changed wet bulb, Calculate only from readings given. Wherever every text holds a
// number (and no mend applies) they give exactly the texts of the plain rules.
#include "calc/air.h"
#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "calc/sheetcalc.h"
#include "calc/sheetentry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace calc;

namespace {

const char* const kFields[] = {"pressmb", "presshg", "tempc",   "tempf",  "wetbulb", "wetbulbf",
                               "humid",   "class",   "prevhcf", "prevet", "prevts",  "tsratio"};

WeatherTexts sample() {
    WeatherTexts t;
    t.pressmb = "1005";
    t.presshg = "29.68";
    t.tempc = "18";
    t.tempf = "64.4";
    t.wetbulb = "12";
    t.wetbulbf = "53.6";
    t.humid = "40";
    t.classIndex = "10.4";
    t.prevhcf = "1.05";
    t.prevet = "10.6";
    t.prevts = "1.1";
    t.tsratio = "0.04";
    return t;
}

bool sameTexts(const WeatherTexts& a, const WeatherTexts& b) {
    for (const char* f : kFields)
        if (*a.field(f) != *b.field(f))
            return false;
    return true;
}

// --- Texts ---------------------------------------------------------------------------------

TEST(NotANumber, Texts) {
    EXPECT_TRUE(isNumberText(" 10.52 "));
    EXPECT_FALSE(isNumberText("1o.52"));
    EXPECT_FALSE(isNumberText(""));
    EXPECT_TRUE(isBlankText(" \t"));
    EXPECT_EQ(baselineRefusal("12", "1/4 ET", "1o.52"),
              "Run 12's 1/4 ET \"1o.52\" is not a number, so run 12 cannot be a baseline.");
    EXPECT_EQ(baselineRefusal("12", "1/4 ET", ""),
              "Run 12 has no 1/4 ET, so run 12 cannot be a baseline.");
    EXPECT_EQ(baselineRefusal("12", "HCF", "  "),
              "Run 12 has no HCF, so run 12 cannot be a baseline.");
    EXPECT_EQ(baselineRefusal("12", "TS setting Used", " 1.2 "), std::nullopt);
    EXPECT_EQ(slipFigureQuestion("5", "1/4 ET", "1o.52"),
              "Run 5's 1/4 ET \"1o.52\" is not a number. Save anyway?");
    EXPECT_EQ(notANumber("Baseline ET", "1o.5"), "Baseline ET \"1o.5\" is not a number.");
}

// --- Entry ---------------------------------------------------------------------------------

struct EntryCase {
    const char* name;
    bool enter;
    const char* field;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> changed; // every field that changes
    const char* note;                                         // nullptr: none
};

const EntryCase kEntryCases[] = {
    {"EmptyPressureLeft", false, "pressmb", "", {{"pressmb", ""}}, nullptr},
    {"BlankClassLeft", false, "class", "  ", {{"class", "  "}}, nullptr},
    {"EmptyPrevhcfLeft", false, "prevhcf", "", {{"prevhcf", ""}}, nullptr},
    {"TypoPressureLeft", false, "pressmb", "1o13", {{"pressmb", "1o13"}}, nullptr},
    {"TypoTempfEnter", true, "tempf", "6B", {{"tempf", "6B"}}, nullptr},
    {"EmptyWetbulbEnter", true, "wetbulb", "", {{"wetbulb", ""}}, nullptr},
    {"InchesInMbar",
     false,
     "pressmb",
     " 29.85 ",
     {{"pressmb", "1010.87942847594"}, {"presshg", " 29.85 "}},
     "29.85 is a pressure in inches of mercury, so it was moved to the inHg box."},
    {"HighestInchesInMbar",
     false,
     "pressmb",
     "35.43",
     {{"pressmb", "1199.84784425134"}, {"presshg", "35.43"}},
     "35.43 is a pressure in inches of mercury, so it was moved to the inHg box."},
    {"MillibarsInHg",
     false,
     "presshg",
     "800",
     {{"presshg", "23.6229953121145"}, {"pressmb", "800"}},
     "800 is a pressure in millibars, so it was moved to the mbar box."},
    {"JustBelowInchesKeepsRangeEnd",
     false,
     "pressmb",
     "23.61",
     {{"pressmb", "800"}, {"presshg", "23.6229953121145"}},
     "23.61 is below 800 mbar, so 800 was kept. Inches of mercury go in the inHg box."},
    {"JustAboveMillibarsKeepsRangeEnd",
     false,
     "presshg",
     "1200.5",
     {{"presshg", "35.43"}, {"pressmb", "1199.84784425134"}},
     "1200.5 is above 35.43 inHg, so 35.43 was kept. Millibars go in the mbar box."},
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetEntryCase : public ::testing::TestWithParam<EntryCase> {};

TEST_P(SheetEntryCase, ChangesOnlyWhatItShould) {
    const EntryCase& c = GetParam();
    SheetEntry entry;
    WeatherTexts t = sample();
    entry.shown(t);
    *t.field(c.field) = c.typed;
    WeatherTexts want = sample();
    for (const auto& [f, text] : c.changed)
        *want.field(f) = text;
    const auto out = c.enter ? entry.enter(c.field, t) : entry.leave(c.field, t);
    for (const char* f : kFields)
        EXPECT_EQ(*t.field(f), *want.field(f)) << f;
    if (c.note)
        EXPECT_EQ(out.note, std::optional<std::string>(c.note));
    else
        EXPECT_EQ(out.note, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetEntryCase, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetEntry, TheWetBulbRuleRunsOnlyForAWetBulbChanged) {
    SheetEntry entry;
    WeatherTexts t = sample();
    entry.shown(t);
    t.humid = "80"; // typed; the wet bulbs only passed through
    EXPECT_TRUE(entry.leave("wetbulb", t).written.empty());
    EXPECT_TRUE(entry.leave("wetbulbf", t).written.empty());
    EXPECT_EQ(t.humid, "80");

    t.wetbulb = "15"; // changed: the rule runs, and then counts it as seen
    EXPECT_FALSE(entry.leave("wetbulb", t).written.empty());
    EXPECT_EQ(t.wetbulbf, "59");
    const std::string humid = t.humid;
    t.humid = "81";
    EXPECT_TRUE(entry.leave("wetbulb", t).written.empty());
    EXPECT_TRUE(entry.leave("wetbulbf", t).written.empty()) << "its twin was written by the rule";
    EXPECT_EQ(t.humid, "81");

    // Enter keeps its rule, for any wet bulb that holds a number.
    EXPECT_FALSE(entry.enter("wetbulb", t).written.empty());
    EXPECT_EQ(t.humid, humid);
}

// Enter works the humidity out from any wet bulb, also one above the air temperature
// (above 100 %); leaving that box then still keeps the wet bulb to the air temperature,
// so no humidity above 100 % stays behind for Calculate.
TEST(SheetEntry, AWetBulbAboveTheAirIsKeptToItWhenLeftAfterEnter) {
    struct Case {
        const char* box;
        const char* typed;
        const char* kept; // the air temperature's text, which the wet bulb takes
        const char* twin; // its twin afterwards
    };
    const Case cases[] = {{"wetbulb", "25", "18", "64.4"}, {"wetbulbf", "77", "64.4", "18"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        SheetEntry entry;
        WeatherTexts t = sample();
        entry.shown(t);
        *t.field(c.box) = c.typed;
        entry.enter(c.box, t);
        ASSERT_GT(readLenient(t.humid), 100.0) << "Enter applies no test";
        entry.leave(c.box, t);
        EXPECT_EQ(*t.field(c.box), c.kept);
        EXPECT_EQ(*t.field(c.box == std::string("wetbulb") ? "wetbulbf" : "wetbulb"), c.twin);
        EXPECT_EQ(t.humid, "100");
    }
    // A wet bulb Enter worked out within the air is not worked out again on leaving.
    SheetEntry entry;
    WeatherTexts t = sample();
    entry.shown(t);
    t.wetbulb = "15";
    entry.enter("wetbulb", t);
    t.humid = "70"; // typed over
    EXPECT_TRUE(entry.leave("wetbulb", t).written.empty());
    EXPECT_EQ(t.humid, "70");
}

// A wet bulb with no temperature or pressure to go with it converts to its twin and
// leaves the humidity as it was, instead of working it out from 0 (once 279 %).
TEST(SheetEntry, TheWetBulbRuleNeedsTheTemperatureAndThePressure) {
    struct Case {
        const char* missing;
        const char* wetBox;
        bool enter;
    };
    const Case cases[] = {
        {"tempc", "wetbulb", false},  {"pressmb", "wetbulb", false}, {"tempf", "wetbulbf", false},
        {"tempc", "wetbulbf", false}, {"tempc", "wetbulb", true},    {"pressmb", "wetbulbf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wetBox) + (c.enter ? " Enter" : " leave") + ", no " + c.missing);
        SheetEntry entry;
        WeatherTexts t = sample();
        entry.shown(t);
        *t.field(c.missing) = "";
        if (std::string(c.wetBox) == "wetbulb")
            t.wetbulb = "15";
        else
            t.wetbulbf = "59";
        const EntryOutcome out = c.enter ? entry.enter(c.wetBox, t) : entry.leave(c.wetBox, t);
        EXPECT_EQ(t.humid, "40");
        EXPECT_EQ(t.wetbulb, "15");
        EXPECT_EQ(t.wetbulbf, "59");
        EXPECT_EQ(*t.field(c.missing), "");
        ASSERT_TRUE(out.note.has_value());

        // Once the reading is given, leaving the wet bulb works the humidity out.
        *t.field(c.missing) = *sample().field(c.missing);
        entry.leave(c.wetBox, t);
        EXPECT_NE(t.humid, "40");
    }
}

// Wherever the texts hold numbers and no pressure is in the other unit's range, the
// window's rules give exactly the plain rules' texts.
TEST(SheetEntry, AgreesWithThePlainRulesForEveryNumber) {
    const std::vector<std::string> values = {"-300", "-10",     "0",    "0.5",  "12",   "20",
                                             "29.9", "60",      "75",   "99.5", "140",  "150",
                                             "800",  "1013.25", "1200", "1500", "2.5e3"};

    for (const char* f : kFields) {
        for (const auto& v : values) {
            for (const bool enter : {false, true}) {
                const double x = std::stod(v);
                const std::string_view field(f);
                if (!enter && ((field == "pressmb" && x >= 23.62 && x <= 35.43) ||
                               (field == "presshg" && x >= 800 && x <= 1200)))
                    continue; // moved to the other box
                WeatherTexts plain = sample();
                *plain.field(f) = v;
                WeatherTexts sheet = plain;
                SheetEntry entry; // the wet bulbs as shown: empty, so any number is a change
                const auto names = enter ? onEnter(f, plain) : onLeave(f, plain);
                const auto out = enter ? entry.enter(f, sheet) : entry.leave(f, sheet);
                EXPECT_EQ(out.written, names) << f << " " << v;
                EXPECT_TRUE(sameTexts(sheet, plain)) << f << " " << v << (enter ? " Enter" : "");
            }
        }
    }
}

// --- Calculate -----------------------------------------------------------------------------

SheetCalcTexts typical() {
    SheetCalcTexts in;
    in.pressmb = "1000";
    in.presshg = "29.53";
    in.tempc = "20";
    in.tempf = "68";
    in.humid = "50";
    in.prevhcf = "1.02";
    in.prevet = "10.5";
    in.prevts = "1.2";
    in.classIndex = "10.4";
    in.tsratio = "0.03";
    in.k = 0.2f;
    return in;
}

CalcInputs plainOf(const SheetCalcTexts& s) {
    CalcInputs c;
    c.pressmb = s.pressmb;
    c.tempc = s.tempc;
    c.humid = s.humid;
    c.prevhcf = s.prevhcf;
    c.prevet = s.prevet;
    c.prevts = s.prevts;
    c.classIndex = s.classIndex;
    c.tsratio = s.tsratio;
    c.k = s.k;
    return c;
}

std::vector<std::pair<std::string, std::string>> pairs(const std::vector<FieldWrite>& w) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& x : w)
        out.emplace_back(x.field, x.text);
    return out;
}

TEST(SheetCalculate, RefusesWhatIsMissingOrNoNumber) {
    struct Case {
        std::string SheetCalcTexts::*box;
        const char* text;
        const char* refusal;
    } cases[] = {
        {&SheetCalcTexts::humid, "", "Calculate needs the relative humidity of this run."},
        {&SheetCalcTexts::humid, "5o", "Relative Humidity \"5o\" is not a number."},
        {&SheetCalcTexts::prevhcf, "1,02", "Baseline HCF \"1,02\" is not a number."},
        {&SheetCalcTexts::prevts, "1.2s", "Baseline TS setting \"1.2s\" is not a number."},
        {&SheetCalcTexts::tsratio, "0.03x", "TS Ratio (secs/0.01 ET) \"0.03x\" is not a number."},
        {&SheetCalcTexts::tempc, "2O", "Temperature (Deg C) \"2O\" is not a number."},
        // The twin is not read while its own box holds the reading.
        {&SheetCalcTexts::presshg, "2g.5", nullptr},
    };
    for (const auto& c : cases) {
        SheetCalcTexts in = typical();
        in.*(c.box) = c.text;
        const auto out = calculateOnSheet(in);
        if (c.refusal) {
            EXPECT_EQ(out.refusal, c.refusal);
            EXPECT_TRUE(out.writes.empty());
        } else {
            EXPECT_TRUE(out.written()) << out.refusal;
        }
    }
    SheetCalcTexts none = typical();
    none.pressmb = none.presshg = "";
    none.tempc = none.tempf = " ";
    none.humid = "";
    EXPECT_EQ(calculateOnSheet(none).refusal,
              "Calculate needs the barometric pressure, the temperature and the relative "
              "humidity of this run.");
    none.humid = "50";
    EXPECT_EQ(calculateOnSheet(none).refusal,
              "Calculate needs the barometric pressure and the temperature of this run.");
    SheetCalcTexts hg = typical();
    hg.pressmb = "";
    hg.presshg = "2g.5";
    EXPECT_EQ(calculateOnSheet(hg).refusal, "Barometric Pressure (inHg) \"2g.5\" is not a number.");
}

TEST(SheetCalculate, TheTwinsStandInForEmptyMillibarAndCelsiusBoxes) {
    SheetCalcTexts in = typical();
    in.pressmb = "";
    in.presshg = "30";
    in.tempc = "";
    in.tempf = "75";
    const auto out = calculateOnSheet(in);
    ASSERT_TRUE(out.written());
    ASSERT_GE(out.writes.size(), 2u);
    EXPECT_EQ(out.writes[0].field, "pressuremb");
    EXPECT_EQ(out.writes[0].text, "1015.95922459893");
    EXPECT_EQ(out.writes[1].field, "tempc");
    EXPECT_EQ(out.writes[1].text, "23.8889");
    CalcInputs plain = plainOf(in);
    plain.pressmb = "1015.95922459893";
    plain.tempc = "23.8889";
    auto want = pairs(calculate(plain).writes);
    want.insert(want.begin(), {{"pressuremb", "1015.95922459893"}, {"tempc", "23.8889"}});
    EXPECT_EQ(pairs(out.writes), want);
}

TEST(SheetCalculate, WithoutABaselineEtOnlyTheAir) {
    SheetCalcTexts in = typical();
    in.prevet = " ";
    const auto out = calculateOnSheet(in);
    ASSERT_TRUE(out.written());
    EXPECT_EQ(pairs(out.writes),
              (std::vector<std::pair<std::string, std::string>>{
                  {"relalt", "1423"}, {"hcf", "1.040293"}, {"predet", ""}, {"predts", ""}}));
    EXPECT_EQ(out.note, kAirOnly);
}

// A TS setting needs the class index and the baseline TS setting: from an empty one it
// would be worked out from 0 (once -30.4245 for a missing class index, said to be "no
// setting reaches the class index in this air"). The air and the ET are still worked out.
TEST(SheetCalculate, NoTsSettingFromAMissingClassIndexOrBaselineTs) {
    struct Case {
        const char* classIndex;
        const char* prevts;
        const char* tsratio;
        const char* note;
    } cases[] = {
        {" ", "1.2", "0.03", kNoClassIndex},
        {"10.4", "", "0.03", kNoBaselineTs},
        {"", "", "0.03", kNoClassIndexNorBaselineTs},
        {"", "", "0", ""}, // no TS ratio: no TS setting asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classIndex) + "|" + c.prevts + "|" + c.tsratio);
        SheetCalcTexts in = typical();
        in.classIndex = c.classIndex;
        in.prevts = c.prevts;
        in.tsratio = c.tsratio;
        const auto out = calculateOnSheet(in);
        ASSERT_TRUE(out.written());
        std::vector<std::pair<std::string, std::string>> want = {
            {"relalt", "1423"}, {"hcf", "1.040293"}, {"predet", "10.5415"}};
        if (*c.note)
            want.emplace_back("predts", "");
        EXPECT_EQ(pairs(out.writes), want);
        EXPECT_EQ(out.note, c.note);
        EXPECT_FALSE(out.tsUnrunnable);
    }
}

TEST(SheetCalculate, APredictionNoCarRunsIsNotPassedOn) {
    SheetCalcTexts in = typical();
    in.pressmb = "800";
    in.tempc = "60";
    in.humid = "100";
    in.prevhcf = "1";
    in.prevet = "10";
    in.classIndex = "10";
    in.prevts = "0";
    auto out = calculateOnSheet(in);
    EXPECT_TRUE(out.tsUnrunnable);
    EXPECT_FALSE(out.etUnrunnable);
    EXPECT_EQ(pairs(out.writes),
              (std::vector<std::pair<std::string, std::string>>{{"relalt", "20905"},
                                                                {"hcf", "2.11449"},
                                                                {"predet", "11.6156"},
                                                                {"predts", "-4.8468"}}));
    EXPECT_EQ(out.note, kUnrunnableTs);

    in = typical();
    in.prevet = "0";
    out = calculateOnSheet(in);
    EXPECT_TRUE(out.etUnrunnable) << "an ET of 0 is no ET";
    for (const auto& w : out.writes)
        EXPECT_NE(w.field, "tsused");
    EXPECT_EQ(out.note, kUnrunnableEt);
}

// Every reading given and every prediction runnable: exactly the plain Calculate.
TEST(SheetCalculate, AgreesWithThePlainCalculateForEveryReadingGiven) {
    const char* pressures[] = {"800", "950", "1000", "1013.25", "1200"};
    const char* temps[] = {"-10", "0", "15", "20", "35", "60"};
    const char* humids[] = {"0", "50", "100"};
    const char* ratios[] = {"0", "0.03"};
    for (const char* p : pressures)
        for (const char* t : temps)
            for (const char* rh : humids)
                for (const char* r : ratios) {
                    SheetCalcTexts in = typical();
                    in.pressmb = p;
                    in.tempc = t;
                    in.humid = rh;
                    in.tsratio = r;
                    in.prevts = std::string(1, '3');
                    const auto out = calculateOnSheet(in);
                    const auto plain = calculate(plainOf(in));
                    ASSERT_TRUE(plain.ok());
                    ASSERT_TRUE(out.written());
                    if (out.tsUnrunnable || out.etUnrunnable)
                        continue;
                    EXPECT_EQ(pairs(out.writes), pairs(plain.writes)) << p << " " << t << " " << rh;
                    EXPECT_EQ(out.note, "");
                }
}

// --- Air of the readings shown -------------------------------------------------------------

TEST(AirOfReadings, EmptyWhereAReadingIsMissing) {
    const auto whole = airFigures("1000", "20", "50");
    EXPECT_EQ(airFiguresOfReadings(" 1000 ", "20", "50").texts(), whole.texts());
    EXPECT_EQ(airFiguresOfReadings("1000", "", "50").texts(), AirFigures{}.texts());
    EXPECT_EQ(airFiguresOfReadings("1000", "20", "5o").texts(), AirFigures{}.texts());
    const auto noPressure = airFiguresOfReadings("", "20", "50");
    EXPECT_EQ(noPressure.vapour, whole.vapour);
    EXPECT_EQ(noPressure.dewpointc, whole.dewpointc);
    EXPECT_EQ(noPressure.dewpointf, whole.dewpointf);
    for (const auto& f : {noPressure.grains, noPressure.density, noPressure.densityratio,
                          noPressure.cfsae, noPressure.cfstd})
        EXPECT_EQ(f, "");
}

} // namespace
