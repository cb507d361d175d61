// The two tuners' fits as pure functions over the texts of tuner records: no window,
// no storage. Each returns what it computed before it stopped, so the window can write
// exactly that and leave the rest as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuners {

enum class FitFailure {
    None,
    NoClassIndex,   // the class index box is empty
    TooFewRuns,     // the Throttle Stop Tuner holds fewer than two runs
    NoRecords,      // the ET Prediction Tuner holds none
    IncompleteData, // a value missing or not a number, a division by zero, a result out of range
};

// --- Throttle Stop Ratio --------------------------------------------------------------

// A `tstuner` record as its texts (an empty text for a missing value). `id` ascends in
// the table's own order; it settles the order of equal standardised ETs as the sorted
// record source does.
struct TsRecord {
    std::string hcf;
    std::string quarter;
    std::string tsused;
    std::int64_t id = 0;
};

struct TsFit {
    FitFailure failure = FitFailure::None;
    // Standardised ET of the records in the order given, as far as the fit got: all n
    // once the standardising is done, fewer when it stopped on a record.
    std::vector<double> standardEts;
    // Indexes (into the records given) in order of standardised ET; empty unless the
    // fit got as far as sorting.
    std::vector<int> order;
    // Positions in that order (0-based) the slope was taken from: two or three.
    std::vector<int> used;
    float ratio = 0.0f; // the fitted ratio in single precision (failure None only)
    // The fitted line for a chart: through the middle run used (the first of two),
    // (lineEt, lineTs), rising `slope` seconds of throttle stop per second of ET (the
    // ratio times 100).
    double lineEt = 0.0;
    double lineTs = 0.0;
    double slope = 0.0;
};

// The fit of the Throttle Stop Tuner. `classIndex` is the text of the class index box,
// `counter` the text of the record counter (which gives n), `records` the tuner's
// records in the order the window shows them.
TsFit fitThrottleStopRatio(std::string_view classIndex, std::string_view counter,
                           const std::vector<TsRecord>& records);

// Standardised ETs for a picture of the records before (or without) a fit: the mean
// HCF of the records whose values read as numbers, each of those standardised to it;
// no value for the others.
std::vector<std::optional<double>> standardisedEts(const std::vector<TsRecord>& records);
// The same from numbers already read: the mean of the HCFs (of records whose ET is a
// number too) leaving out those of 0; none when none is left.
std::optional<double> meanHcf(const std::vector<double>& hcfs);
// One record's standardised ET to `mean`; none for an HCF of 0 or a result out of range.
std::optional<double> standardisedEt(double quarter, double hcf, double mean);

// --- ET-prediction exponent -------------------------------------------------------------

// A `predtuner` record as its texts (an empty text for a missing value).
struct PredRecord {
    std::string quarter;
    std::string classIndex;
    std::string tsratio;
    std::string predts;
    std::string prevts;
    std::string prevet;
    std::string prevhcf;
    std::string hcf;
    std::string predet;
};

// What the first pass wrote into one record: the no-stop ET and the ET less index,
// and then the record's own exponent when it could be computed.
struct PredFirstPass {
    double nostopet = 0.0;
    double quartlessindex = 0.0; // four-decimal fixed point
    std::optional<double> gamma;
};

// What the second pass wrote: the revised prediction and how far it moved.
struct PredRevised {
    double newpredet = 0.0;       // four-decimal fixed point
    double origlessrevised = 0.0; // four-decimal fixed point
};

struct PredFit {
    FitFailure failure = FitFailure::None;
    std::vector<PredFirstPass> firstPass; // the records the first pass reached, in order
    std::optional<float> exponent;        // the pending exponent, once the first pass is done
    std::vector<PredRevised> revised;     // the records the second pass reached, in order
};

// The fit of the ET Prediction Tuner over its records in the window's order; `counter`
// is the text of the record counter (which gives n).
PredFit fitPredictionExponent(std::string_view counter, const std::vector<PredRecord>& records);

// A value rounded to four-decimal fixed point (the nearest ten-thousandth, a tie going
// to the even last digit); no value when it cannot be written so.
std::optional<double> fixedPoint4(double value);

} // namespace tuners
