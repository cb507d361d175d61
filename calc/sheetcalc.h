// Calculate as the run sheet runs it: only from readings the racer gave. It refuses
// a missing pressure, temperature or humidity and any input that is no number, works
// out only the air when there is no baseline ET, and marks a prediction no car can run
// instead of passing it on as the TS setting to use. For the rest it is calculate()
// exactly.
#pragma once

#include "calc/performance.h"

#include <string>
#include <vector>

namespace calc {

// The texts of the sheet's boxes that Calculate reads (the twins of the millibar and
// Celsius boxes stand in for them when those are empty).
struct SheetCalcTexts {
    std::string pressmb, presshg;
    std::string tempc, tempf;
    std::string humid;
    std::string prevhcf, prevet, prevts;
    std::string classIndex;
    std::string tsratio;
    float k = 0.0f;
};

struct SheetCalcOutcome {
    // Not empty: nothing is written and the racer is warned with this text.
    std::string refusal;
    // The calculation itself has no value for the readings (calcErrorMessage says so).
    CalcError error = CalcError::None;
    // Texts to write, in order; an empty text empties the box.
    std::vector<FieldWrite> writes;
    // What the note under the results says (empty for nothing).
    std::string note;
    bool etUnrunnable = false; // predicted ET at or below 0
    bool tsUnrunnable = false; // predicted TS setting below 0
    bool written() const { return refusal.empty() && error == CalcError::None; }
};

SheetCalcOutcome calculateOnSheet(const SheetCalcTexts& in);

// The tooltips of a prediction that cannot be run (also what the note says).
inline constexpr const char* kUnrunnableTs =
    "No throttle-stop setting reaches the class index in this air.";
inline constexpr const char* kUnrunnableEt = "This prediction cannot be run: check the baseline.";
inline constexpr const char* kAirOnly = "No baseline ET: only the air was worked out.";
// A TS setting is worked out only from a class index and a baseline TS setting given.
inline constexpr const char* kNoClassIndex = "No class index: the TS setting was not worked out.";
inline constexpr const char* kNoBaselineTs =
    "No baseline TS setting: the TS setting was not worked out.";
inline constexpr const char* kNoClassIndexNorBaselineTs =
    "No class index and no baseline TS setting: the TS setting was not worked out.";
inline constexpr const char* kResultsStale =
    "The readings changed since Calculate: press Calculate again.";

} // namespace calc
