// Air density, relative altitude, HCF and the ET / throttle-stop predictions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// The texts of the run sheet's fields that the calculation reads.
struct CalcInputs {
    std::string pressmb;    // P, mbar
    std::string tempc;      // T, degrees C
    std::string humid;      // RH, %
    std::string prevhcf;    // baseline HCF
    std::string prevet;     // baseline ET
    std::string prevts;     // baseline TS setting
    std::string classIndex; // class index (field `class`)
    std::string tsratio;    // TS ratio
    float k = 0.0f;         // ET-prediction exponent, single precision
};

// One text to write into one field, in the order the run sheet writes them.
struct FieldWrite {
    std::string field; // control / field name: relalt, hcf, prevhcf, predet, predts, tsused
    std::string text;
};

enum class CalcError {
    None,
    // A step has no defined value (a zero or negative air density, a division by
    // zero, a negative base under a fractional power, a non-finite value), or an
    // output other than the relative altitude lies outside its written form (an HCF
    // past single precision, a predicted ET or TS setting past the 64-bit count).
    Undefined,
    // The relative altitude lies outside -32768..32767.
    OutOfRange,
};

struct CalcResult {
    CalcError error = CalcError::None;
    // Empty unless error is None: an undefined calculation writes nothing at all.
    std::vector<FieldWrite> writes;
    bool ok() const { return error == CalcError::None; }
};

// Calculate: pure function from texts to texts. On success `writes` holds, in order,
// relalt, hcf, prevhcf (only when the baseline guard replaced it), predet, and,
// unless the TS ratio reads 0, predts and tsused.
CalcResult calculate(const CalcInputs& in);

// Message the window shows when Calculate could not produce its outputs.
std::string_view calcErrorMessage(CalcError error);

// Saturation vapour pressure over water at t degrees C, in mbar.
double saturationVapourPressure(double t);

// The first steps of Calculate for readings P (mbar), T (degrees C) and RH (%): the
// vapour pressure e in mbar, rounded to 15 significant digits as Calculate rounds it
// (after the saturation vapour pressure, rounded the same way), and the air density
// in kg per cubic metre before Calculate rounds it. No value when the saturation or
// the vapour pressure has no finite value.
struct MoistAir {
    double vapour = 0.0;
    double density = 0.0;
};
std::optional<MoistAir> moistAir(double p, double t, double rh);

} // namespace calc
