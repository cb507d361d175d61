/*
 * Turns the run sheet's weather and baseline texts into the texts it writes back: air density
 * first, then altitude, HCF, predicted ET and throttle-stop setting. calculate runs these as one
 * chain in which later steps use earlier results, sometimes as the rounded text rather than the
 * raw number. The first step without a finite value or a written form ends the chain with an
 * error. moistAir and saturationVapourPressure hold the opening steps and can be called by
 * themselves.
 */
#include "calc/performance.h"

#include "calc/numbers.h"

#include <cmath>
#include <limits>

namespace calc {

namespace {

bool finite(double v) {
    return std::isfinite(v);
}

// Rounds a step's value to 15 significant digits; false when the step has no
// finite value (before or after the rounding).
bool roundStep(double& v) {
    if (!finite(v))
        return false;
    v = round15(v);
    return finite(v);
}

CalcResult failed(CalcError e) {
    CalcResult r;
    r.error = e;
    return r;
}

} // namespace

double saturationVapourPressure(double t) {
    // The exponent itself must be finite: at t = -237.3 the quotient divides by
    // zero, and 10 ^ -infinity would hide that behind a harmless-looking 0.
    const double ex = (7.5 * t) / (237.3 + t) + 0.78571;
    if (!finite(ex))
        return std::numeric_limits<double>::quiet_NaN();
    // At t = 0 the exponent is 0.78571, which gives about 6.105 mbar.
    return std::pow(10.0, ex);
}

std::optional<MoistAir> moistAir(double p, double t, double rh) {
    double es = saturationVapourPressure(t);
    if (!roundStep(es))
        return std::nullopt;
    double e = (es * rh) / 100.0;
    if (!roundStep(e))
        return std::nullopt;
    // The density is returned unchecked: at t = -273.15 the division by zero leaves it non-finite,
    // and the caller has to test it, as calculate does with roundStep.
    return MoistAir{e, (p * 100.0 - 97.76 * e) / (287.0529 * (273.15 + t))};
}

CalcResult calculate(const CalcInputs& in) {
    const double T = readLenient(in.tempc);
    const double RH = readLenient(in.humid);
    const double P = readLenient(in.pressmb);
    if (!finite(T) || !finite(RH) || !finite(P))
        return failed(CalcError::Undefined);

    const auto air = moistAir(P, T, RH);
    if (!air)
        return failed(CalcError::Undefined);
    const double e = air->vapour;
    double rho = air->density;
    if (!roundStep(rho))
        return failed(CalcError::Undefined);
    double x = 2.397194e10 * rho;
    if (!roundStep(x))
        return failed(CalcError::Undefined);
    double ts = std::pow(x, 0.234969086); // NaN for a negative density
    if (!roundStep(ts))
        return failed(CalcError::Undefined);
    // A ts of 288.15 gives altitude 0, and each 1.9812 below it adds 1000, so 286.1688 gives 1000.
    const double altitude = (288.15 - ts) / 0.0019812;
    if (!finite(altitude))
        return failed(CalcError::Undefined);
    auto relalt = integerText(altitude);
    if (!relalt)
        return failed(CalcError::OutOfRange);

    const double tempRatio = 288.15 / (273.15 + T);
    const double root = std::pow(tempRatio, 0.5);
    const double r = ((P - e) / 1013.25) * root;
    if (!finite(tempRatio) || !finite(root) || !finite(r))
        return failed(CalcError::Undefined);
    // With r = 1 the second term vanishes and the HCF is 1; r = 0.95 gives 1 / (0.95 - 0.00875),
    // about 1.0624.
    const double hcfValue = 1.0 / (r - (1.0 - r) * 0.175);
    auto hcf = sevenDigitText(hcfValue); // no value when not finite or past single precision
    if (!hcf)
        return failed(CalcError::Undefined);

    double baseHcf = readLenient(in.prevhcf);
    const bool replaceBaseHcf = baseHcf == 0.0;
    if (replaceBaseHcf)
        baseHcf = 1.0; // the reading of "1"
    // The prediction uses the HCF as shown, not the unrounded value.
    const double q = readLenient(*hcf) / baseHcf;
    const double et0 = readLenient(in.prevet);
    const double k = static_cast<double>(in.k);
    if (!finite(baseHcf) || !finite(q) || !finite(et0) || !finite(k))
        return failed(CalcError::Undefined);
    // With an HCF of 1.0624, a baseline of 1 and k = 0.2, a baseline ET of 10 becomes about 10.12.
    // A negative q under a fractional k is NaN, which the next test catches.
    const double et = et0 * std::pow(q, k);
    if (!finite(et))
        return failed(CalcError::Undefined);
    auto predet = fourDecimalText(et);
    if (!predet)
        return failed(CalcError::Undefined);

    std::optional<std::string> predts;
    const double ratio = readLenient(in.tsratio);
    if (!finite(ratio))
        return failed(CalcError::Undefined);
    if (ratio != 0.0) {
        const double classIndex = readLenient(in.classIndex);
        const double ts0 = readLenient(in.prevts);
        const double et1 = readLenient(*predet); // the ET as shown
        // For class index 9.90, predicted ET 9.85, ratio 0.02 and baseline setting 1.5 this is
        // 0.05 x 0.02 / 0.01 + 1.5 = 1.6. A non-finite et1 would show up in the setting, so it has
        // no test of its own.
        const double setting = ((classIndex - et1) * ratio) / 0.01 + ts0;
        if (!finite(classIndex) || !finite(ts0) || !finite(setting))
            return failed(CalcError::Undefined);
        predts = fourDecimalText(setting);
        if (!predts)
            return failed(CalcError::Undefined);
    }

    // Every step is defined: only now is anything written, in the run sheet's order.
    CalcResult res;
    res.writes.reserve(6);
    res.writes.push_back({"relalt", std::move(*relalt)});
    res.writes.push_back({"hcf", std::move(*hcf)});
    if (replaceBaseHcf)
        res.writes.push_back({"prevhcf", "1"});
    res.writes.push_back({"predet", std::move(*predet)});
    if (predts) {
        // The text is copied into this write and moved into the next, so the two lines cannot
        // change places.
        res.writes.push_back({"predts", *predts});
        res.writes.push_back({"tsused", std::move(*predts)});
    }
    return res;
}

std::string_view calcErrorMessage(CalcError error) {
    switch (error) {
    case CalcError::None:
        return {};
    case CalcError::Undefined:
        return "The weather readings give no valid result. Check the barometric pressure, "
               "temperature and humidity.";
    case CalcError::OutOfRange:
        return "The weather readings give a relative altitude outside the range the run sheet "
               "can show. Check the barometric pressure, temperature and humidity.";
    }
    return {};
}

} // namespace calc
