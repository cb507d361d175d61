// The entry rules and Calculate on the form, without a window: Enter and leaving a box
// (the twin unit, the range kept, a pressure in the other unit moved to its own box,
// the wet-bulb rule) and Calculate through the session, each on run 2 of a temporary
// database file, changing exactly the fields expected.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/runform.h"
#include "sheet/session.h"
#include "store/recordset.h"
#include "tests/sheet/formfixture.h"

namespace {

using formtest::FormTest;
using sheet::Origin;
using storetest::Row;

const char* const kEntryFields[] = {"pressuremb", "pressurehg", "tempc",    "tempf",
                                    "wetbulbc",   "wetbulbf",   "humidity", "class",
                                    "prevhcf",    "prevet",     "prevts",   "tsratio"};
const char* const kResultFields[] = {"relalt", "hcf", "predet", "predts", "tsused"};

using Texts = std::vector<std::pair<const char*, const char*>>;

std::map<std::string, std::string> snapshot(const sheet::RunForm& form) {
    std::map<std::string, std::string> s;
    for (const char* f : kEntryFields)
        s[f] = form.text(f);
    for (const char* f : kResultFields)
        s[f] = form.text(f);
    return s;
}

enum class Act { Enter, Leave, PassThrough };

struct EntryCase {
    const char* name;
    Texts preset; // written as a shown run would hold them
    const char* field;
    const char* typed; // ignored for PassThrough: the cursor passes, nothing typed
    Act act;
    Texts expect;               // every field that ends different from before
    const char* note = nullptr; // what the racer is told; unchecked when null
};

// clang-format off
const EntryCase kEntryCases[] = {
    {"PresshgEnterConverts", {}, "pressurehg", "30", Act::Enter,
     {{"pressurehg", "30"}, {"pressuremb", "1015.95922459893"}}},
    {"TempfEnterConverts", {}, "tempf", "75", Act::Enter,
     {{"tempf", "75"}, {"tempc", "23.8889"}}},
    {"TempcEnterConverts", {}, "tempc", "23.5", Act::Enter,
     {{"tempc", "23.5"}, {"tempf", "74.3"}}},
    {"TempfLeaveKeepsRange", {}, "tempf", "200", Act::Leave,
     {{"tempf", "140"}, {"tempc", "60"}},
     "200 is above 140 Deg F, so 140 was kept. Degrees Celsius go in the Deg C box."},
    // A box left empty stays empty, and so does its twin's text.
    {"PressmbEmptyLeaveStaysEmpty", {}, "pressuremb", "", Act::Leave, {{"pressuremb", ""}}},
    {"PresshgEmptyLeaveStaysEmpty", {}, "pressurehg", "", Act::Leave, {{"pressurehg", ""}}},
    {"TempcEmptyLeaveStaysEmpty", {}, "tempc", "", Act::Leave, {{"tempc", ""}}},
    {"TempfBlanksLeaveStayAsTyped", {}, "tempf", "  ", Act::Leave, {{"tempf", "  "}}},
    {"HumidEmptyLeaveStaysEmpty", {}, "humidity", "", Act::Leave, {{"humidity", ""}}},
    {"ClassEmptyLeaveStaysEmpty", {}, "class", "", Act::Leave, {{"class", ""}}},
    {"PrevhcfEmptyLeaveStaysEmpty", {}, "prevhcf", "", Act::Leave, {{"prevhcf", ""}}},
    {"PressmbEmptyEnterWritesNoTwin", {}, "pressuremb", "", Act::Enter, {{"pressuremb", ""}}},
    {"TempfEmptyEnterWritesNoTwin", {}, "tempf", "", Act::Enter, {{"tempf", ""}}},
    {"WetbulbEmptyEnterWritesNothing", {}, "wetbulbc", "", Act::Enter, {{"wetbulbc", ""}}},
    // A typo stays as typed; nothing is written into it or its twin.
    {"PressmbTypoLeaveStaysAsTyped", {}, "pressuremb", "1o13", Act::Leave,
     {{"pressuremb", "1o13"}}},
    {"PresshgTypoEnterWritesNoTwin", {}, "pressurehg", "29,9", Act::Enter,
     {{"pressurehg", "29,9"}}},
    {"TempcTypoLeaveStaysAsTyped", {}, "tempc", "2O", Act::Leave, {{"tempc", "2O"}}},
    {"HumidTypoLeaveStaysAsTyped", {}, "humidity", "-5x", Act::Leave, {{"humidity", "-5x"}}},
    {"PrevhcfTypoLeaveStaysAsTyped", {}, "prevhcf", "2.5x", Act::Leave, {{"prevhcf", "2.5x"}}},
    {"WetbulbfTypoEnterWritesNothing", {}, "wetbulbf", "6o", Act::Enter, {{"wetbulbf", "6o"}}},
    {"WetbulbTypoLeaveWritesNothing", {}, "wetbulbc", "1S", Act::Leave, {{"wetbulbc", "1S"}}},
    // A pressure in the other unit goes to its own box, whose rule fills this one.
    {"PressmbInchesMoveToInHg", {}, "pressuremb", "29.85", Act::Leave,
     {{"pressurehg", "29.85"}, {"pressuremb", "1010.87942847594"}}},
    {"PressmbLowestInchesMoveToInHg", {}, "pressuremb", "23.62", Act::Leave,
     {{"pressurehg", "23.62"}, {"pressuremb", "799.898562834225"}}},
    {"PresshgMillibarsMoveToMbar", {}, "pressurehg", "1013", Act::Leave,
     {{"pressuremb", "1013"}, {"pressurehg", "29.912617813965"}}},
    {"PresshgHighestMillibarsMoveToMbar", {}, "pressurehg", "1200", Act::Leave,
     {{"pressuremb", "1200"}, {"pressurehg", "35.4344929681717"}}},
    // Out of range otherwise: the range end, as ever.
    {"PressmbBetweenUnitsKeepsRangeEnd", {}, "pressuremb", "500", Act::Leave,
     {{"pressuremb", "800"}, {"pressurehg", "23.6229953121145"}}},
    {"PresshgAboveMillibarsKeepsRangeEnd", {}, "pressurehg", "1300", Act::Leave,
     {{"pressurehg", "35.43"}, {"pressuremb", "1199.84784425134"}}},
    // The wet-bulb rule runs for a wet bulb the racer changed, not for one passed by.
    {"WetbulbPassedByKeepsTypedHumidity", {{"humidity", "80"}}, "wetbulbc", nullptr,
     Act::PassThrough, {}},
    {"WetbulbfPassedByKeepsTypedHumidity", {{"humidity", "80"}}, "wetbulbf", nullptr,
     Act::PassThrough, {}},
    // The twin's own range waits until the cursor leaves the twin.
    {"PresshgLowLeaveTwinBelowItsRange", {}, "pressurehg", "20", Act::Leave,
     {{"pressurehg", "23.62"}, {"pressuremb", "799.898562834225"}}},
    {"WetbulbfEnterGivesHumidity", {{"tempc", "20"}, {"pressuremb", "1013.25"}},
     "wetbulbf", "60", Act::Enter,
     {{"wetbulbf", "60"}, {"wetbulbc", "15.5555555555556"}, {"humidity", "63"}}},
    {"WetbulbAboveDryBulbLeaveTakesDryBulb", {{"tempc", "20"}, {"pressuremb", "1013.25"}},
     "wetbulbc", "25", Act::Leave,
     {{"wetbulbc", "20"}, {"wetbulbf", "68"}, {"humidity", "100"}}},
    // Enter converts without the dry-bulb test and without a humidity range.
    {"WetbulbAboveDryBulbEnterTestsNothing", {{"tempc", "20"}, {"pressuremb", "1013.25"}},
     "wetbulbc", "25", Act::Enter,
     {{"wetbulbc", "25"}, {"wetbulbf", "77"}, {"humidity", "150"}}},
    {"WetbulbZeroLeaveIsNoReading", {{"tempc", "20"}}, "wetbulbc", "0", Act::Leave,
     {{"wetbulbc", "0"}}},
    {"PrevhcfAboveTwoBecomesOne", {}, "prevhcf", "2.5", Act::Leave, {{"prevhcf", "1"}}},
    {"PrevhcfTwoStays", {}, "prevhcf", "2", Act::Leave, {{"prevhcf", "2"}}},
    {"ClassAboveHundred", {}, "class", "120", Act::Leave, {{"class", "100"}}},
    {"HumidBelowZero", {}, "humidity", "-5", Act::Leave, {{"humidity", "0"}}},
    {"PrevetEnterDoesNothing", {}, "prevet", "10.75", Act::Enter, {{"prevet", "10.75"}}},
    {"HumidEnterAppliesNoRange", {}, "humidity", "140", Act::Enter, {{"humidity", "140"}}},
    // A value the run holds, not typed: leaving the box still applies the rule.
    {"UntypedValueStillKeptInRange", {{"class", "120"}}, "class", nullptr, Act::PassThrough,
     {{"class", "100"}}},
    {"UntypedTempcStillConverts", {{"tempc", "25"}}, "tempc", nullptr, Act::PassThrough,
     {{"tempf", "77"}}},
    // Fields without entry rules: nothing happens.
    {"QuarterLeaveDoesNothing", {}, "quarter", "200", Act::Leave, {}},
    {"OldrunEnterDoesNothing", {}, "oldrun", "3", Act::Enter, {}},
};
// clang-format on

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryRuleTest : public FormTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryRuleTest, ChangesExactlyTheExpectedFields) {
    const EntryCase& c = GetParam();
    open();
    for (const auto& [field, t] : c.preset)
        form().set(field, QString::fromLatin1(t), Origin::Rule);
    auto want = snapshot(form());
    if (c.act != Act::PassThrough)
        form().set(c.field, QString::fromLatin1(c.typed), Origin::Racer);
    const auto change = c.act == Act::Enter ? form().enter(c.field) : form().leave(c.field);

    for (const auto& [field, t] : c.expect)
        want[field] = t;
    EXPECT_EQ(snapshot(form()), want);
    if (c.note) {
        EXPECT_EQ(change.note.toStdString(), c.note);
    }
    // What the rule says it wrote is what it wrote.
    for (const auto f : change.written)
        EXPECT_TRUE(form().isChanged(f)) << f;
    // A rule's writes are no typing.
    EXPECT_EQ(form().typedSinceShown(), c.act != Act::PassThrough);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryRuleTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wet bulb the run was shown with counts as seen: passing it after another run is
// shown runs no rule, while one typed since does.
TEST_F(FormTest, WetBulbSeenIsThatOfTheRunShown) {
    open();
    form().set("wetbulbc", QStringLiteral("15"), Origin::Racer);
    form().load(); // the same run shown again: "12" seen
    form().set("humidity", QStringLiteral("80"), Origin::Rule);
    EXPECT_TRUE(form().leave("wetbulbc").written.empty());
    EXPECT_EQ(form().text("humidity"), "80");
    form().set("wetbulbc", QStringLiteral("15"), Origin::Racer);
    EXPECT_FALSE(form().leave("wetbulbc").written.empty());
    EXPECT_NE(form().text("humidity"), "80");
}

// --- A weather meter's reading -----------------------------------------------------------

struct ReadingCase {
    const char* name;
    sheet::WeatherReading reading;
    Texts expect; // every field that ends different from before
    const char* note;
};

const ReadingCase kReadings[] = {
    {"MillibarsAndCelsius",
     {false, false, "1013.25", "20", "55"},
     {{"pressuremb", "1013.25"},
      {"pressurehg", "29.92"},
      {"tempc", "20"},
      {"tempf", "68"},
      {"humidity", "55"}},
     ""},
    {"InchesAndFahrenheit",
     {true, true, "29.85", "68", "55"},
     {{"pressurehg", "29.85"},
      {"pressuremb", "1010.87942847594"},
      {"tempf", "68"},
      {"tempc", "20"},
      {"humidity", "55"}},
     ""},
    // A figure the reading has not leaves its field as the run holds it.
    {"NoPressureLeavesItsField",
     {false, false, "", "20", ""},
     {{"tempc", "20"}, {"tempf", "68"}},
     ""},
    // Out of range: kept in range as on leaving the box, and the racer is told.
    {"OutOfRangeKeptAndTold",
     {false, true, "", "200", ""},
     {{"tempf", "140"}, {"tempc", "60"}},
     "200 is above 140 Deg F, so 140 was kept. Degrees Celsius go in the Deg C box."},
};

class ReadingTest : public FormTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, GoesIntoTheFieldsOfItsUnitsAsTyped) {
    const ReadingCase& c = GetParam();
    open();
    auto want = snapshot(form());
    const auto change = form().takeReading(c.reading);
    for (const auto& [field, t] : c.expect)
        want[field] = t;
    EXPECT_EQ(snapshot(form()), want);
    EXPECT_EQ(change.note.toStdString(), c.note);
    EXPECT_TRUE(form().typedSinceShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingTest, ::testing::ValuesIn(kReadings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Calculate --------------------------------------------------------------------------

const char* const kCalcInputs[] = {"pressuremb", "tempc",  "humidity", "prevhcf",
                                   "prevet",     "prevts", "class",    "tsratio"};
const char* const kCalcOutputs[] = {"relalt", "hcf", "prevhcf", "predet", "predts", "tsused"};

struct CalcCase {
    const char* name;
    float k;            // the first record's predcalcd
    const char* in[8];  // kCalcInputs; presshg is emptied
    const char* out[6]; // kCalcOutputs afterwards
    const char* note;
    bool predtsKept;
};

// The run shown holds predts 0.5555 and tsused 0.4444 before.
const CalcCase kCalcCases[] = {
    {"TypicalEvening",
     0.2f,
     {"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     {"1423", "1.040293", "1.02", "10.5415", "0.7755", "0.7755"},
     "",
     false},
    {"ZeroExponentPredictsBaselineEt",
     0.0f,
     {"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     {"1423", "1.040293", "1.02", "10.5", "0.9", "0.9"},
     "",
     false},
    // An empty baseline HCF is taken as 1 and written so.
    {"EmptyBaselineHcfIsOne",
     0.2f,
     {"1000", "20", "50", "", "10.5", "1.2", "10.4", "0.03"},
     {"1423", "1.040293", "1", "10.5833", "0.6501", "0.6501"},
     "",
     false},
    // No class index: no TS setting worked out, and the note says so.
    {"NoClassIndexWorksOutNoTsSetting",
     0.2f,
     {"1000", "20", "50", "1.02", "10.5", "1.2", "", "0.03"},
     {"1423", "1.040293", "1.02", "10.5415", "", "0.4444"},
     "No class index: the TS setting was not worked out.",
     false},
    // No TS ratio: the TS setting shown stays, not of these readings.
    {"NoTsRatioKeepsTheTsSetting",
     0.2f,
     {"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", ""},
     {"1423", "1.040293", "1.02", "10.5415", "0.5555", "0.4444"},
     "",
     true},
    // No baseline ET: only the air.
    {"NoBaselineEtWorksOutOnlyTheAir",
     0.2f,
     {"1000", "20", "50", "1.02", "", "1.2", "10.4", "0.03"},
     {"1423", "1.040293", "1.02", "", "", "0.4444"},
     "No baseline ET: only the air was worked out.",
     false},
};

class CalculateTest : public FormTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(CalculateTest, WritesTheResultsIntoTheForm) {
    const CalcCase& c = GetParam();
    open(c.k);
    for (int i = 0; i < 8; ++i)
        form().set(kCalcInputs[i], QString::fromLatin1(c.in[i]), Origin::Racer);
    const auto result = s().calculate(form());
    ASSERT_TRUE(result.done()) << result.refusal.toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form().text(kCalcOutputs[i]), c.out[i]) << kCalcOutputs[i];
    EXPECT_EQ(result.note.toStdString(), c.note);
    EXPECT_EQ(result.predtsKept, c.predtsKept);
    if (c.predtsKept) {
        for (const auto f : result.written)
            EXPECT_NE(std::string(f), "predts") << "predts written although kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculateTest, ::testing::ValuesIn(kCalcCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    Texts in;
    const char* refusal;
};

const RefusalCase kRefusals[] = {
    {"NoPressure",
     {{"pressuremb", ""}, {"pressurehg", ""}},
     "Calculate needs the barometric pressure of this run."},
    {"NoTemperature",
     {{"tempc", ""}, {"tempf", ""}},
     "Calculate needs the temperature of this run."},
    {"NoHumidity", {{"humidity", ""}}, "Calculate needs the relative humidity of this run."},
    {"NothingButABaseline",
     {{"pressuremb", ""}, {"pressurehg", ""}, {"tempc", " "}, {"tempf", ""}, {"humidity", ""}},
     "Calculate needs the barometric pressure, the temperature and the relative humidity of "
     "this run."},
    {"BaselineEtNoNumber", {{"prevet", "10.5x"}}, "Baseline ET \"10.5x\" is not a number."},
    // The twin is read only where its box is empty.
    {"TypoInTheTwinReadInstead",
     {{"pressuremb", ""}, {"pressurehg", "29,9"}},
     "Barometric Pressure (inHg) \"29,9\" is not a number."},
};

class RefusalTest : public FormTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusedCalculationWritesNothing) {
    const RefusalCase& c = GetParam();
    open();
    for (const auto& [field, t] : c.in)
        form().set(field, QString::fromLatin1(t), Origin::Racer);
    const auto before = snapshot(form());
    const auto result = s().calculate(form());
    EXPECT_FALSE(result.done());
    EXPECT_EQ(result.refusal.toStdString(), c.refusal);
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(snapshot(form()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The results are fields of the run: a run added after Calculate stores them.
TEST_F(FormTest, CalculatedTextsAreStoredWithTheNewRun) {
    open(0.2f);
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    form().load();
    ASSERT_EQ(form().text("run"), "3");
    const char* in[] = {"1000", "20", "50", "", "10.5", "1.2", "10.4", "0.03"};
    for (int i = 0; i < 8; ++i)
        form().set(kCalcInputs[i], QString::fromLatin1(in[i]), Origin::Racer);
    ASSERT_TRUE(s().calculate(form()).done());
    form().flush();
    s().saveAdd();
    EXPECT_EQ(sql("SELECT relalt, hcf, prevhcf, predet, predts, tsused FROM Season WHERE run=3"),
              (std::vector<Row>{{"1423", "1.040293", "1", "10.5833", "0.6501", "0.6501"}}));
}

} // namespace
