/*
 * Runs the Enter and Leave handlers of the weather fields on plain texts, with no window behind
 * them. A case names the event and the field, gives the starting texts and lists the writes
 * expected from the handler; start() builds the texts, and check() runs the handler and compares
 * both the names it returns and the texts it leaves behind. Enter converts what was typed as it
 * stands, while Leave first brings the value into its range and converts the corrected one. The
 * last tests call the humidity formula and the lookup of fields by name directly.
 */
#include "calc/weather.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace calc;

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// A field added to the form belongs here too: start() marks and check() compares just these names,
// so a stray write to a field missing from the list would go unnoticed.
const char* const allFields[] = {"pressmb", "presshg", "tempc",   "tempf",  "wetbulb", "wetbulbf",
                                 "humid",   "class",   "prevhcf", "prevet", "prevts",  "tsratio"};

enum class Event { Enter, Leave };

// One event in one field. A field rewritten with the very text it had still belongs in written,
// because the names returned by the handler are compared as well as the texts.
struct Case {
    Event event;
    const char* field;
    Texts given;   // the other fields start as "unchanged"
    Texts written; // the fields written, in order, with their new texts
};

// Every field not given starts with a marker text, so a stray write shows.
WeatherTexts start(const Texts& given) {
    WeatherTexts t;
    for (const char* f : allFields)
        *t.field(f) = "unchanged";
    // The given texts replace the markers in order, so a later pair for the same field wins.
    // field() returns null for a name it does not know, so the names in a case must come from
    // allFields.
    for (const auto& [f, text] : given)
        *t.field(f) = text;
    return t;
}

void check(const Case& c) {
    WeatherTexts t = start(c.given);
    // The handler changes t in place, so the starting texts are copied first; without the copy an
    // unexpected write could not be told from the old text.
    const WeatherTexts before = t;
    const auto names = c.event == Event::Enter ? onEnter(c.field, t) : onLeave(c.field, t);
    const std::string label =
        std::string(c.event == Event::Enter ? "Enter in " : "leaving ") + c.field;

    // The names must match in number and order. This catches a write that puts back the same text,
    // which comparing texts alone would miss.
    std::vector<std::string> expectedNames;
    for (const auto& [f, text] : c.written)
        expectedNames.push_back(f);
    EXPECT_EQ(names, expectedNames) << label;
    for (const char* f : allFields) {
        // A field not listed in written must still hold its starting text, whether that was the
        // marker or a given one such as a humidity of 55.
        std::string expected = *before.field(f);
        for (const auto& [wf, text] : c.written)
            if (wf == f)
                expected = text;
        EXPECT_EQ(*t.field(f), expected) << label << ": " << f;
    }
}

// The dry bulb is given in Celsius and the pressure in millibars, and their twins keep the marker.
// A case with a right humidity therefore shows that it was worked out from tempc and pressmb.
const Texts air = {{"tempc", "20"}, {"pressmb", "1013.25"}};

// Takes base by value, so adding the fields of one case leaves the shared air as it was for the
// next.
Texts with(Texts base, const Texts& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

TEST(WeatherEnter, ConvertsToTheTwinWithoutRanges) {
    // Pressure converts by the pair 29.92 and 1013.25: 30 * 1013.25 / 29.92 = 1015.95922459893.
    // Temperature uses the usual 1.8 and 32, but the written forms differ: 75 F gives tempc the
    // rounded 23.8889, while 60 F gives wetbulb 15.5555555555556. A wet bulb writes its twin first
    // and the humidity second, the latter as a whole number.
    const Case cases[] = {
        {Event::Enter, "presshg", {{"presshg", "30"}}, {{"pressmb", "1015.95922459893"}}},
        {Event::Enter, "pressmb", {{"pressmb", "1013"}}, {{"presshg", "29.912617813965"}}},
        {Event::Enter, "presshg", {{"presshg", "29.92"}}, {{"pressmb", "1013.25"}}},
        {Event::Enter, "presshg", {{"presshg", "20"}}, {{"pressmb", "677.30614973262"}}},
        {Event::Enter, "tempf", {{"tempf", "75"}}, {{"tempc", "23.8889"}}},
        {Event::Enter, "tempc", {{"tempc", "23.5"}}, {{"tempf", "74.3"}}},
        {Event::Enter, "tempc", {{"tempc", "200"}}, {{"tempf", "392"}}},
        {Event::Enter,
         "wetbulbf",
         with(air, {{"wetbulbf", "60"}}),
         {{"wetbulb", "15.5555555555556"}, {"humid", "63"}}},
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", "15"}}),
         {{"wetbulbf", "59"}, {"humid", "58"}}},
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", "20"}}),
         {{"wetbulbf", "68"}, {"humid", "100"}}},
        // No wet-bulb test on Enter, and no range on the humidity.
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", "25"}}),
         {{"wetbulbf", "77"}, {"humid", "150"}}},
        {Event::Enter,
         "wetbulb",
         {{"tempc", "30"}, {"pressmb", "1013.25"}, {"wetbulb", "10"}},
         {{"wetbulbf", "50"}, {"humid", "-3"}}},
        // A wet bulb of 0 is converted on Enter all the same.
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", ""}}),
         {{"wetbulbf", "32"}, {"humid", "-31"}}},
    };
    for (const auto& c : cases)
        check(c);
}

// Even -500 stays as typed in these fields, since ranges are a matter for Leave and none of them
// has a twin to convert to.
TEST(WeatherEnter, OtherFieldsDoNothing) {
    for (const char* f : {"humid", "class", "prevhcf", "prevet", "prevts", "tsratio"})
        check({Event::Enter, f, {{f, "-500"}}, {}});
}

TEST(WeatherLeave, KeepsRangesAndConvertsToTheTwin) {
    // A corrected field is written before its twin, and the twin comes from the corrected value
    // without a range of its own: 20 inHg becomes 23.62, which gives 799.8986 mb, just under the
    // 800 that pressmb itself would allow. An empty text reads as 0, so pressmb goes up to 800
    // while tempc, where 0 is in range, stays empty and still writes 32 F. A prevhcf out of range
    // goes back to 1, not to the nearer limit.
    const Case cases[] = {
        {Event::Leave,
         "presshg",
         {{"presshg", "20"}},
         {{"presshg", "23.62"}, {"pressmb", "799.898562834225"}}},
        {Event::Leave,
         "presshg",
         {{"presshg", "40"}},
         {{"presshg", "35.43"}, {"pressmb", "1199.84784425134"}}},
        {Event::Leave,
         "pressmb",
         {{"pressmb", ""}},
         {{"pressmb", "800"}, {"presshg", "23.6229953121145"}}},
        {Event::Leave,
         "pressmb",
         {{"pressmb", "1300"}},
         {{"pressmb", "1200"}, {"presshg", "35.4344929681717"}}},
        // The twin is written every time, even with the text it already has.
        {Event::Leave,
         "pressmb",
         {{"pressmb", "1013.25"}, {"presshg", "29.92"}},
         {{"presshg", "29.92"}}},
        {Event::Leave, "tempf", {{"tempf", "200"}}, {{"tempf", "140"}, {"tempc", "60"}}},
        {Event::Leave, "tempf", {{"tempf", "0"}}, {{"tempf", "14"}, {"tempc", "-10"}}},
        {Event::Leave, "tempc", {{"tempc", ""}}, {{"tempf", "32"}}},
        {Event::Leave, "tempc", {{"tempc", "-40"}}, {{"tempc", "-10"}, {"tempf", "14"}}},
        {Event::Leave, "tempc", {{"tempc", "1e999"}}, {{"tempc", "60"}, {"tempf", "140"}}},
        {Event::Leave, "humid", {{"humid", "-5"}}, {{"humid", "0"}}},
        {Event::Leave, "humid", {{"humid", "120"}}, {{"humid", "100"}}},
        {Event::Leave, "humid", {{"humid", "55"}}, {}},
        {Event::Leave, "class", {{"class", "120"}}, {{"class", "100"}}},
        {Event::Leave, "class", {{"class", "-3"}}, {{"class", "0"}}},
        {Event::Leave, "class", {{"class", ""}}, {}},
        {Event::Leave, "prevhcf", {{"prevhcf", "2.5"}}, {{"prevhcf", "1"}}},
        {Event::Leave, "prevhcf", {{"prevhcf", "2"}}, {}},
        {Event::Leave, "prevhcf", {{"prevhcf", "0"}}, {{"prevhcf", "1"}}},
        {Event::Leave, "prevhcf", {{"prevhcf", "-1"}}, {{"prevhcf", "1"}}},
        {Event::Leave, "prevhcf", {{"prevhcf", ""}}, {{"prevhcf", "1"}}},
        {Event::Leave, "prevet", {{"prevet", "-5"}}, {}},
        {Event::Leave, "prevts", {{"prevts", "-5"}}, {}},
        {Event::Leave, "tsratio", {{"tsratio", "-5"}}, {}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(WeatherLeave, WetBulb) {
    // The limit is the dry bulb in the same unit: wetbulb is held against tempc and wetbulbf
    // against tempf. The humidity still goes by Celsius, so 59 F gives the same 58 as 15 C. The
    // order of writes is the corrected field, its twin, then the humidity, which gets no range
    // even here: 10 C against 30 C stays at -3.
    const Case cases[] = {
        {Event::Leave,
         "wetbulb",
         with(air, {{"wetbulb", "15"}}),
         {{"wetbulbf", "59"}, {"humid", "58"}}},
        {Event::Leave,
         "wetbulb",
         with(air, {{"wetbulb", "20"}}),
         {{"wetbulbf", "68"}, {"humid", "100"}}},
        // Above the dry bulb: a verbatim copy of the dry bulb's text.
        {Event::Leave,
         "wetbulb",
         with(air, {{"wetbulb", "25"}}),
         {{"wetbulb", "20"}, {"wetbulbf", "68"}, {"humid", "100"}}},
        {Event::Leave,
         "wetbulb",
         {{"tempc", "20.0 "}, {"pressmb", "1013.25"}, {"wetbulb", "25"}},
         {{"wetbulb", "20.0 "}, {"wetbulbf", "68"}, {"humid", "100"}}},
        {Event::Leave,
         "wetbulb",
         {{"tempc", "30"}, {"pressmb", "1013.25"}, {"wetbulb", "10"}},
         {{"wetbulbf", "50"}, {"humid", "-3"}}},
        // A wet bulb that reads 0 is no reading.
        {Event::Leave, "wetbulb", with(air, {{"wetbulb", "0"}}), {}},
        {Event::Leave, "wetbulb", with(air, {{"wetbulb", ""}}), {}},
        // An empty dry bulb reads 0, below the wet bulb: the copy is empty, then no reading.
        {Event::Leave, "wetbulb", {{"tempc", ""}, {"wetbulb", "5"}}, {{"wetbulb", ""}}},
        {Event::Leave,
         "wetbulbf",
         with(air, {{"tempf", "68"}, {"wetbulbf", "59"}}),
         {{"wetbulb", "15"}, {"humid", "58"}}},
        {Event::Leave,
         "wetbulbf",
         with(air, {{"tempf", "68.0"}, {"wetbulbf", "75"}}),
         {{"wetbulbf", "68.0"}, {"wetbulb", "20"}, {"humid", "100"}}},
        {Event::Leave, "wetbulbf", with(air, {{"tempf", "68"}, {"wetbulbf", "0"}}), {}},
        {Event::Leave, "wetbulbf", with(air, {{"tempf", "68"}, {"wetbulbf", " "}}), {}},
    };
    for (const auto& c : cases)
        check(c);
}

// Undefined wet-bulb steps and conversions past every written form: the field keeps its
// text, the conversions that are defined are still written, nothing reads "inf" or wraps.
TEST(WeatherUndefined, KeepsTheTextInsteadOfWritingNonsense) {
    // The twin and the humidity fail separately. At a wet bulb of -237.3 the humidity has no
    // value, yet -395.14 F is written. 1e308 C times 1.8 passes the largest double, so nothing is
    // written, while 1e308 F shrinks to 5.55555555555556E+307 C and is. An infinite dry bulb is
    // above the wet bulb of 5, so no copy is made and just 41 F appears.
    const Case cases[] = {
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", "-237.3"}, {"humid", "55"}}),
         {{"wetbulbf", "-395.14"}}},
        // Humidity of about 3.3e44 %.
        {Event::Enter,
         "wetbulb",
         {{"tempc", "-200"}, {"pressmb", "1013.25"}, {"wetbulb", "100"}},
         {{"wetbulbf", "212"}}},
        // Just inside the range of integer text, and just outside.
        {Event::Enter,
         "wetbulb",
         with(air, {{"wetbulb", "-237.2"}}),
         {{"wetbulbf", "-394.96"}, {"humid", "-535"}}},
        {Event::Enter, "wetbulb", with(air, {{"wetbulb", "1e308"}}), {}},
        {Event::Enter,
         "wetbulbf",
         with(air, {{"wetbulbf", "1e308"}}),
         {{"wetbulb", "5.55555555555556E+307"}}},
        {Event::Enter, "wetbulbf", with(air, {{"wetbulbf", "1e999"}}), {}},
        {Event::Leave,
         "wetbulb",
         {{"tempc", "1e999"}, {"pressmb", "1013.25"}, {"wetbulb", "5"}},
         {{"wetbulbf", "41"}}},
        {Event::Enter, "pressmb", {{"pressmb", "1e308"}}, {}},
        {Event::Enter, "presshg", {{"presshg", "1e999"}}, {}},
        {Event::Enter, "tempc", {{"tempc", "1e300"}}, {}},
        {Event::Enter, "tempf", {{"tempf", "-1e300"}}, {}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(WeatherHumidity, FromTheWetBulb) {
    // The arguments are wet bulb, dry bulb and pressure in millibars. Equal bulbs give 100, -237.3
    // has no result for either bulb, and the last call is the humidity of about 3.3e44 % from the
    // table above.
    EXPECT_EQ(humidityFromWetBulb(15, 20, 1013.25), "58");
    EXPECT_EQ(humidityFromWetBulb(20, 20, 1013.25), "100");
    EXPECT_EQ(humidityFromWetBulb(-237.3, 20, 1013.25), std::nullopt);
    EXPECT_EQ(humidityFromWetBulb(10, -237.3, 1013.25), std::nullopt);
    EXPECT_EQ(humidityFromWetBulb(100, -200, 1013.25), std::nullopt);
}

TEST(WeatherTexts, FieldsByControlName) {
    WeatherTexts t;
    for (const char* f : allFields) {
        EXPECT_TRUE(isWeatherField(f)) << f;
        // A fatal check, since start() and check() dereference what field() returns for these
        // names.
        ASSERT_NE(t.field(f), nullptr) << f;
    }
    // The control name and the member name can differ: "class" leads to classIndex, and
    // "classIndex" itself is refused below. Upper and lower case count as well, so "Pressmb" is no
    // field.
    EXPECT_EQ(t.field("class"), &t.classIndex);
    EXPECT_EQ(t.field("wetbulbf"), &t.wetbulbf);
    for (const char* f : {"relalt", "hcf", "classIndex", "", "Pressmb"}) {
        EXPECT_FALSE(isWeatherField(f)) << f;
        EXPECT_EQ(t.field(f), nullptr) << f;
    }
    std::vector<std::string> none;
    // A name that is no weather field gives an empty list from both handlers, so a caller may pass
    // them a control of another kind.
    EXPECT_EQ(onEnter("relalt", t), none);
    EXPECT_EQ(onLeave("relalt", t), none);
}

} // namespace
