// The two fits as tables of cases on the pure functions: the worked examples to the last
// digit, every way a fit stops, and what it had computed when it stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/numbers.h"
#include "tuners/fits.h"

using tuners::FitFailure;
using tuners::PredRecord;
using tuners::TsRecord;

namespace {

// Quarter-mile ET, HCF, TS setting used.
TsRecord ts(const char* quarter, const char* hcf, const char* tsused, std::int64_t id) {
    // TsRecord starts with the HCF, while the arguments start with the quarter; all of them are
    // texts, so a swap would compile unnoticed.
    return {hcf, quarter, tsused, id};
}
// The four runs of the worked example, in the table's own order.
const std::vector<TsRecord> kFour = {ts("10.50", "1.02", "1.20", 1), ts("10.30", "1.00", "1.00", 2),
                                     ts("10.60", "1.05", "1.30", 3),
                                     ts("10.45", "1.01", "1.10", 4)};

// A number that has no text becomes "?", which matches no expected value and so fails the check
// instead of ending the test run.
std::string seven(float v) {
    return calc::sevenDigitText(v).value_or("?");
}

// One call of the TS fit and what it must leave behind. A null ratio means the fit succeeds but
// its number is not compared; the empty ratio of the failing cases is not looked at.
struct TsCase {
    const char* what;
    const char* index;
    const char* counter;
    std::vector<TsRecord> records;
    FitFailure failure;
    const char* ratio;        // 7-digit text when the fit gives one
    // Positions in the sorted order, not indexes into the records: in the worked example {1, 2, 3}
    // stands for runs 4, 1 and 3.
    std::vector<int> used;    // positions (0-based, in standardised order)
    // Tells how far a failing fit came: 2 with four records means that it stopped on the third.
    std::size_t standardised; // how many standardised ETs were computed
    bool sorted;              // the fit got as far as sorting
};

class TsFitTable : public ::testing::TestWithParam<TsCase> {};

TEST_P(TsFitTable, GivesItsRatioOrStops) {
    const TsCase& c = GetParam();
    const auto fit = tuners::fitThrottleStopRatio(c.index, c.counter, c.records);
    EXPECT_EQ(fit.failure, c.failure);
    if (c.failure == FitFailure::None && c.ratio) {
        EXPECT_EQ(seven(fit.ratio), c.ratio);
    }
    EXPECT_EQ(fit.used, c.used);
    EXPECT_EQ(fit.standardEts.size(), c.standardised);
    // The order is filled once all ETs are standardised, so an empty one marks a fit that stopped
    // earlier.
    EXPECT_EQ(!fit.order.empty(), c.sorted);
}

std::vector<TsRecord> firstTwo() {
    return {kFour[0], kFour[1]};
}
// Works on a copy, so kFour stays as it is for the other cases. The position must exist, since
// r[at] is not checked.
std::vector<TsRecord> with(std::vector<TsRecord> r, std::size_t at, TsRecord x) {
    r[at] = x;
    return r;
}

// Sorted, kFour is runs 2, 4, 1, 3. Index 10.4 lies nearest run 2 at the low end, so the first
// three are used and the junk TS text of run 3 goes unread; index 10.5 uses the last three and
// fails on it. Index 20 is within 100 of the runs and takes the last three, 500 is not and takes
// the first. Two runs give a plain slope over 100: (1.3 - 1.0) / (10.3 - 10.5) / 100 = -0.015.
INSTANTIATE_TEST_SUITE_P(
    Cases, TsFitTable,
    ::testing::Values(
        TsCase{"worked example, index on a run",
               "10.5",
               "4",
               kFour,
               FitFailure::None,
               "0.02992533",
               {1, 2, 3},
               4,
               true},
        TsCase{"worked example, index 10.4",
               "10.4",
               "4",
               kFour,
               FitFailure::None,
               "0.002283086",
               {0, 1, 2},
               4,
               true},
        TsCase{"two runs ignore the index",
               "10.4",
               "2",
               firstTwo(),
               FitFailure::None,
               "0.01259347",
               {0, 1},
               2,
               true},
        TsCase{"two runs, index not a number",
               "abc",
               "2",
               firstTwo(),
               FitFailure::None,
               "0.01259347",
               {0, 1},
               2,
               true},
        TsCase{"blanks around numbers",
               " 10.5 ",
               " 4",
               kFour,
               FitFailure::None,
               "0.02992533",
               {1, 2, 3},
               4,
               true},
        TsCase{"index not a number with more runs",
               "abc",
               "4",
               kFour,
               FitFailure::IncompleteData,
               "",
               {},
               4,
               true},
        TsCase{"empty index", "", "4", kFour, FitFailure::NoClassIndex, "", {}, 0, false},
        TsCase{"blank counter", "10.5", "", kFour, FitFailure::TooFewRuns, "", {}, 0, false},
        TsCase{"counter 0", "10.5", "0", {}, FitFailure::TooFewRuns, "", {}, 0, false},
        TsCase{"counter 1", "10.5", "1", {kFour[0]}, FitFailure::TooFewRuns, "", {}, 0, false},
        TsCase{"index far below uses the first three",
               "5",
               "4",
               kFour,
               FitFailure::None,
               nullptr,
               {0, 1, 2},
               4,
               true},
        TsCase{"index far above uses the last three",
               "20",
               "4",
               kFour,
               FitFailure::None,
               nullptr,
               {1, 2, 3},
               4,
               true},
        TsCase{"no run within 100 uses the first three",
               "500",
               "4",
               kFour,
               FitFailure::None,
               nullptr,
               {0, 1, 2},
               4,
               true},
        TsCase{"counter 3 takes the first three records",
               "10.5",
               "3",
               kFour,
               FitFailure::None,
               nullptr,
               {0, 1, 2},
               3,
               true},
        TsCase{"counter above the records",
               "10.5",
               "5",
               kFour,
               FitFailure::IncompleteData,
               "",
               {},
               0,
               false},
        TsCase{"equal runs divide by zero",
               "10.5",
               "2",
               {ts("10.5", "1.0", "1.0", 1), ts("10.5", "1.0", "1.2", 2)},
               FitFailure::IncompleteData,
               "",
               {},
               2,
               true},
        TsCase{"hcf not a number: nothing standardised",
               "10.5",
               "4",
               with(kFour, 2, ts("10.60", "abc", "1.30", 3)),
               FitFailure::IncompleteData,
               "",
               {},
               0,
               false},
        TsCase{"hcf 0 stops on its record",
               "10.5",
               "4",
               with(kFour, 2, ts("10.60", "0", "1.30", 3)),
               FitFailure::IncompleteData,
               "",
               {},
               2,
               false},
        TsCase{"hcf of the other sign stops on its record",
               "10.5",
               "4",
               with(kFour, 1, ts("10.30", "-1", "1.00", 2)),
               FitFailure::IncompleteData,
               "",
               {},
               1,
               false},
        TsCase{"quarter empty stops on its record",
               "10.5",
               "4",
               with(kFour, 3, ts("", "1.01", "1.10", 4)),
               FitFailure::IncompleteData,
               "",
               {},
               3,
               false},
        TsCase{"tsused not read where unused",
               "10.4",
               "4",
               with(kFour, 2, ts("10.60", "1.05", "x", 3)),
               FitFailure::None,
               "0.002283086",
               {0, 1, 2},
               4,
               true},
        TsCase{"tsused not a number where used",
               "10.5",
               "4",
               with(kFour, 2, ts("10.60", "1.05", "x", 3)),
               FitFailure::IncompleteData,
               "",
               {},
               4,
               true},
        TsCase{"a negative ratio is a result",
               "10.4",
               "2",
               {ts("10.3", "1.0", "1.3", 1), ts("10.5", "1.0", "1.0", 2)},
               FitFailure::None,
               "-0.015",
               {0, 1},
               2,
               true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TsFit, WorkedExampleStandardisedEtsAndOrder) {
    const auto fit = tuners::fitThrottleStopRatio("10.5", "4", kFour);
    ASSERT_EQ(fit.standardEts.size(), 4u);
    // The expected values agree with quarter * (mean HCF / HCF)^0.2. The four HCFs average 1.02,
    // which is run 1's own, so its ET stays 10.5; run 2 gives 10.30 * (1.02 / 1.00)^0.2 =
    // 10.340874.
    EXPECT_NEAR(fit.standardEts[0], 10.5, 1e-12);
    EXPECT_NEAR(fit.standardEts[1], 10.340874, 5e-7);
    EXPECT_NEAR(fit.standardEts[2], 10.538724, 5e-7);
    EXPECT_NEAR(fit.standardEts[3], 10.470612, 5e-7);
    EXPECT_EQ(fit.order, (std::vector<int>{1, 3, 0, 2})); // runs 2, 4, 1, 3
    // The chart's line passes through the middle run used (run 1) with the fitted slope.
    EXPECT_NEAR(fit.slope / 100.0, 0.02992533, 5e-9);
    // The positions used are 1, 2, 3; the middle one is 2, and order[2] is record 0, run 1. Its ET
    // is taken over unchanged, so the comparison can be exact.
    EXPECT_EQ(fit.lineEt, fit.standardEts[0]);
    EXPECT_EQ(fit.lineTs, 1.2);
}

// The same two runs standardise differently here than among four, because the mean HCF is now
// 1.01: 10.50 * (1.01 / 1.02)^0.2 = 10.479331. The ratio is then 0.2 / 0.158813 / 100 = 0.012593,
// the value in the table of cases.
TEST(TsFit, TwoRunsWorkedExample) {
    const auto fit = tuners::fitThrottleStopRatio("10.5", "2", firstTwo());
    ASSERT_EQ(fit.standardEts.size(), 2u);
    EXPECT_NEAR(fit.standardEts[0], 10.479331, 5e-7);
    EXPECT_NEAR(fit.standardEts[1], 10.320518, 5e-7);
}

TEST(TsFit, EqualStandardisedEtsKeepTheTablesOrder) {
    // Same ET and HCF: the one added first comes first, whatever order they arrive in.
    const std::vector<TsRecord> r = {ts("10.5", "1.0", "1.0", 9), ts("10.4", "1.0", "1.1", 5),
                                     ts("10.5", "1.0", "1.2", 3)};
    // Record 1 is the quickest and comes first. Records 0 and 2 tie at 10.5, and the lower id, 3
    // against 9, puts record 2 ahead.
    const auto fit = tuners::fitThrottleStopRatio("10.45", "3", r);
    EXPECT_EQ(fit.order, (std::vector<int>{1, 2, 0}));
}

TEST(TsFit, StandardisedEtsForTheChartSkipWhatDoesNotRead) {
    auto r = kFour;
    // This record must also stay out of the mean HCF. Counting its 1.0 would lower the mean from
    // 1.02 to 1.016 and move the first ET away from 10.5.
    r.push_back(ts("abc", "1.0", "1.0", 5));
    const auto s = tuners::standardisedEts(r);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_NEAR(*s[0], 10.5, 1e-12);
    // An unreadable record keeps its place as an empty entry, so results still line up with the
    // records by index.
    EXPECT_FALSE(s[4].has_value());
    EXPECT_TRUE(tuners::standardisedEts({}).empty());
}

// --- ET-prediction exponent ---------------------------------------------------------------

PredRecord run1() {
    // The throttle stop correction for this run is (1.25 - 1.2) / (0.03 * 100) = 0.016667 seconds,
    // which takes the quarter of 10.55 to a no-stop ET of 10.533333.
    return {"10.55", "10.5", "0.03", "1.25", "1.2", "10.5", "1", "1.02", "10.5416"};
}
PredRecord run2() {
    // No class index: its TS settings are not read, junk or not.
    return {"10.48", "", "abc", "", "x", "10.6", "1.03", "1", "10.5385"};
}
std::string four(double v) {
    return calc::fourDecimalText(v).value_or("?");
}

TEST(PredFit, WorkedExampleTwoRuns) {
    const auto fit = tuners::fitPredictionExponent("2", {run1(), run2()});
    ASSERT_EQ(fit.failure, FitFailure::None);
    ASSERT_EQ(fit.firstPass.size(), 2u);
    EXPECT_NEAR(fit.firstPass[0].nostopet, 10.533333, 5e-7);
    // The quarter less the class index, 10.55 - 10.5. An empty index counts as 0, which is why run
    // 2 shows its whole quarter of 10.48 below.
    EXPECT_EQ(four(fit.firstPass[0].quartlessindex), "0.05");
    // The exponent that leads from the baseline to this run: ln(10.533333 / 10.5) / ln(1.02 / 1) =
    // 0.160058. For run 2 it is ln(10.48 / 10.6) / ln(1 / 1.03) = 0.385175.
    EXPECT_NEAR(*fit.firstPass[0].gamma, 0.160058, 5e-7);
    // Without a class index no correction is made, so the no-stop ET is the quarter itself and
    // compares exactly.
    EXPECT_EQ(fit.firstPass[1].nostopet, 10.48);
    EXPECT_EQ(four(fit.firstPass[1].quartlessindex), "10.48");
    EXPECT_NEAR(*fit.firstPass[1].gamma, 0.385175, 5e-7);
    ASSERT_TRUE(fit.exponent);
    // The mean of the two exponents, (0.160058 + 0.385175) / 2, held in single precision.
    EXPECT_EQ(calc::sevenDigitText(*fit.exponent), "0.2726168");
    ASSERT_EQ(fit.revised.size(), 2u);
    // The baseline ET predicted again with the mean exponent: 10.5 * (1.02 / 1)^0.2726168 =
    // 10.5568.
    EXPECT_EQ(four(fit.revised[0].newpredet), "10.5568");
    // The revised prediction minus the stored one: 10.5568 - 10.5416 = 0.0152. A positive number
    // means that the new exponent predicts a slower run.
    EXPECT_EQ(four(fit.revised[0].origlessrevised), "0.0152");
    EXPECT_EQ(four(fit.revised[1].newpredet), "10.5149");
    EXPECT_EQ(four(fit.revised[1].origlessrevised), "-0.0236");
}

TEST(PredFit, OneRunIsEnough) {
    const auto fit = tuners::fitPredictionExponent("1", {run1()});
    ASSERT_EQ(fit.failure, FitFailure::None);
    EXPECT_EQ(calc::sevenDigitText(*fit.exponent), "0.1600583");
    // With one run the mean is that run's own exponent, so the revised prediction comes back to
    // its no-stop ET of 10.5333.
    EXPECT_EQ(four(fit.revised[0].newpredet), "10.5333");
    EXPECT_EQ(four(fit.revised[0].origlessrevised), "-0.0083");
}

// One call of the exponent fit and how far it got. Calculation goes in two passes, the exponents
// first and the revised predictions after, and the counts tell in which pass and on which record
// it stopped.
struct PredCase {
    const char* what;
    const char* counter;
    std::vector<PredRecord> records;
    FitFailure failure;
    std::size_t firstPass; // records the first pass reached
    // One less than firstPass when the last record got its no-stop ET but no exponent could be had
    // from it.
    std::size_t gammas;    // of which with an exponent
    bool exponent;
    // Can stay below the number of records although the exponent is there, since the second pass
    // runs after the mean is taken.
    std::size_t revised;
};

class PredFitTable : public ::testing::TestWithParam<PredCase> {};

TEST_P(PredFitTable, StopsWhereItMust) {
    const PredCase& c = GetParam();
    const auto fit = tuners::fitPredictionExponent(c.counter, c.records);
    EXPECT_EQ(fit.failure, c.failure);
    EXPECT_EQ(fit.firstPass.size(), c.firstPass);
    std::size_t gammas = 0;
    // has_value() adds 1 for a record with an exponent and 0 for one without.
    for (const auto& p : fit.firstPass)
        gammas += p.gamma.has_value();
    EXPECT_EQ(gammas, c.gammas);
    EXPECT_EQ(fit.exponent.has_value(), c.exponent);
    EXPECT_EQ(fit.revised.size(), c.revised);
}

// Changes one field of a copy, named by a member pointer, so that a case differs from the worked
// example in a single value.
PredRecord change(PredRecord r, std::string PredRecord::*field, const char* text) {
    r.*field = text;
    return r;
}

// An HCF equal to its baseline makes the divisor ln(1.03 / 1.03) = 0, so the record is reached but
// has no exponent (2 and 1). A TS ratio of 0, or an unreadable quarter, stops before the record is
// entered. A bad predet matters only in the second pass, so the exponent stands. With a counter of
// 3 and two records, both exponents are found but no mean is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, PredFitTable,
    ::testing::Values(
        PredCase{"blank counter", "", {run1()}, FitFailure::NoRecords, 0, 0, false, 0},
        PredCase{"counter 0", "0", {}, FitFailure::NoRecords, 0, 0, false, 0},
        PredCase{"hcf equal to its baseline",
                 "2",
                 {run1(), change(run2(), &PredRecord::hcf, "1.03")},
                 FitFailure::IncompleteData,
                 2,
                 1,
                 false,
                 0},
        PredCase{"tsratio 0 with a class index",
                 "1",
                 {change(run1(), &PredRecord::tsratio, "0")},
                 FitFailure::IncompleteData,
                 0,
                 0,
                 false,
                 0},
        PredCase{"tsratio empty with a class index",
                 "1",
                 {change(run1(), &PredRecord::tsratio, "")},
                 FitFailure::IncompleteData,
                 0,
                 0,
                 false,
                 0},
        PredCase{"quarter not a number",
                 "2",
                 {run1(), change(run2(), &PredRecord::quarter, "q")},
                 FitFailure::IncompleteData,
                 1,
                 1,
                 false,
                 0},
        PredCase{"baseline ET of 0",
                 "1",
                 {change(run1(), &PredRecord::prevet, "0")},
                 FitFailure::IncompleteData,
                 1,
                 0,
                 false,
                 0},
        PredCase{"negative hcf",
                 "1",
                 {change(run1(), &PredRecord::hcf, "-1.02")},
                 FitFailure::IncompleteData,
                 1,
                 0,
                 false,
                 0},
        PredCase{"predet not a number: the exponent stands",
                 "2",
                 {change(run1(), &PredRecord::predet, "abc"), run2()},
                 FitFailure::IncompleteData,
                 2,
                 2,
                 true,
                 0},
        PredCase{"second predet not a number",
                 "2",
                 {run1(), change(run2(), &PredRecord::predet, "")},
                 FitFailure::IncompleteData,
                 2,
                 2,
                 true,
                 1},
        PredCase{"counter above the records",
                 "3",
                 {run1(), run2()},
                 FitFailure::IncompleteData,
                 2,
                 2,
                 false,
                 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PredFit, HugeExponentsBecomeOne) {
    // The HCFs differ by about 1e-13, so the exponent would be near 0.00317 / 1e-13, some 3e10.
    // Such a value is replaced by 1 and is no failure.
    auto r = change(run1(), &PredRecord::hcf, "1.0000000000001");
    r.prevhcf = "1";
    const auto fit = tuners::fitPredictionExponent("1", {r});
    ASSERT_EQ(fit.failure, FitFailure::None);
    EXPECT_EQ(*fit.firstPass[0].gamma, 1.0);
    EXPECT_EQ(*fit.exponent, 1.0f);
}

TEST(PredFit, ClassIndexReadsLeniently) {
    const auto fit =
        tuners::fitPredictionExponent("1", {change(run1(), &PredRecord::classIndex, "10.5 s")});
    // Text after the number is passed over: "10.5 s" counts as 10.5 and gives the same 0.05 as the
    // worked example.
    ASSERT_EQ(fit.failure, FitFailure::None);
    EXPECT_EQ(four(fit.firstPass[0].quartlessindex), "0.05");
}

TEST(FixedPoint, RoundsToTenThousandths) {
    EXPECT_EQ(*tuners::fixedPoint4(10.54154), 10.5415);
    EXPECT_EQ(*tuners::fixedPoint4(-0.10946), -0.1095);
    // A number too large for the four-decimal form gives no value, so callers must check before
    // they dereference.
    EXPECT_FALSE(tuners::fixedPoint4(1e300).has_value());
}

// The rounding done on the number is the 4-decimal text read back, to the last bit:
// ties either way, values just beside a tie, tiny, negative and large values.
TEST(FixedPoint, IsTheFourDecimalTextReadBack) {
    std::vector<double> values = {0.0,     -0.0,       0.00005, 0.00015, -0.00005, 1.23445,
                                  1.23455, 10.54165,   2.5e-5,  1e-300,  -1e-300,  8.99e11,
                                  9e11,    123456.789, 0.49999, 0.99995, -10.5,    1e15};
    double v = 0.000001;
    // Growing by 0.71% a step, v goes from 0.000001 to about two million, so 4000 steps cover many
    // magnitudes; the factor -0.7 adds negative values that are not mere mirror images.
    for (int i = 0; i < 4000; ++i) {
        values.push_back(v);
        values.push_back(-v * 0.7);
        // Multiples of 1/20000 include the halfway points between two ten-thousandths. nextafter
        // gives the closest double above such a point, and the next line the closest below, where
        // a rounding that multiplies first could fall on the wrong side.
        values.push_back(std::nextafter(std::round(v * 20000.0) / 20000.0, 1e300));
        values.push_back(std::nextafter(std::round(v * 20000.0) / 20000.0, -1e300));
        v *= 1.0071;
    }
    for (const double x : values) {
        const auto text = calc::fourDecimalText(x);
        // The reference result: format to four decimals, then parse. Where there is no text there
        // must be no number either.
        const auto expected = text ? calc::readStrict(*text) : std::nullopt;
        const auto got = tuners::fixedPoint4(x);
        // Has to be an ASSERT, since both optionals are dereferenced next and must agree on
        // holding a value.
        ASSERT_EQ(got.has_value(), expected.has_value()) << x;
        if (got) {
            // Exact equality is intended, as a tolerance would hide a difference in the last bit.
            // A zero and a negative zero still compare equal here.
            EXPECT_EQ(*got, *expected) << x;
        }
    }
}

} // namespace
