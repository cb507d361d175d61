/*
 * Works out air figures from pressure, temperature and humidity texts and returns them as
 * four-decimal texts, where an empty text means no figure. airFiguresOfReadings checks the
 * readings strictly before handing them to airFigures, which reads leniently and gets vapour
 * pressure and density from moistAir. airReadingText then shortens such a text for display with
 * integer arithmetic.
 */
#include "calc/air.h"

#include "calc/numbers.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace calc {

namespace {

std::string written(double v) {
    return fourDecimalText(v).value_or(std::string()); // empty when not finite
}

} // namespace

AirFigures airFigures(std::string_view pressmb, std::string_view tempc, std::string_view humid) {
    AirFigures f;
    const double P = readLenient(pressmb);
    const double T = readLenient(tempc);
    const double RH = readLenient(humid);
    if (!std::isfinite(P) || !std::isfinite(T) || !std::isfinite(RH))
        return f;
    const auto air = moistAir(P, T, RH);
    if (!air)
        return f;
    const double e = air->vapour;

    f.vapour = written(e);
    // The logarithm needs a positive e; without vapour both dew points stay empty.
    if (e > 0.0) {
        // Step 1's formula turned round: the temperature at which e saturates.
        const double L = std::log10(e) - 0.78571;
        // With L = 1 this is 237.3 / 6.5, or 36.51 C and 97.71 F; L = 0 gives 0 C.
        const double dewC = 237.3 * L / (7.5 - L);
        if (std::isfinite(dewC)) {
            f.dewpointc = written(dewC);
            f.dewpointf = written(dewC * 1.8 + 32);
        }
    }
    f.density = written(air->density);
    f.densityratio = written(air->density / 1.225);

    // Both factors and the grains divide by the pressure of the dry air alone.
    const double dry = P - e;
    if (dry > 0.0) {
        f.grains = written(7000 * 0.62198 * e / dry);
        const double saeRoot = (T + 273) / 298;
        // Below -273 the root would be of a negative number, so the factor stays empty.
        if (saeRoot >= 0.0)
            f.cfsae = written(1.18 * (990 / dry) * std::sqrt(saeRoot) - 0.18);
        const double stdRoot = (T * 1.8 + 492) / 520;
        if (stdRoot >= 0.0)
            f.cfstd = written((1013.25 / dry) * std::sqrt(stdRoot));
    }
    return f;
}

AirFigures airFiguresOfReadings(std::string_view pressmb, std::string_view tempc,
                                std::string_view humid) {
    if (!readStrict(tempc) || !readStrict(humid))
        return {};
    if (readStrict(pressmb))
        return airFigures(pressmb, tempc, humid);
    // No pressure: only what the temperature and the humidity alone give.
    AirFigures f = airFigures("1013.25", tempc, humid);
    // Density, its ratio, the grains and both factors were worked out at 1013.25, not at a
    // reading, so they are left behind empty.
    AirFigures kept;
    kept.vapour = std::move(f.vapour);
    kept.dewpointc = std::move(f.dewpointc);
    kept.dewpointf = std::move(f.dewpointf);
    return kept;
}

std::string airReadingText(std::string_view fourDecimal, int decimals) {
    if (fourDecimal.empty())
        return {};
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // The text is a 4-decimal text: count it in ten-thousandths, exactly.
    bool negative = false;
    std::size_t i = 0;
    if (fourDecimal[i] == '-') {
        negative = true;
        ++i;
    }
    std::uint64_t count = 0;
    // Characters are taken as digits unchecked, so the text must have the form fourDecimalText
    // writes.
    for (; i < fourDecimal.size() && fourDecimal[i] != '.'; ++i)
        count = count * 10 + static_cast<std::uint64_t>(fourDecimal[i] - '0');
    int fracDigits = 0;
    if (i < fourDecimal.size())
        ++i; // the point
    for (; i < fourDecimal.size() && fracDigits < 4; ++i, ++fracDigits)
        count = count * 10 + static_cast<std::uint64_t>(fourDecimal[i] - '0');
    for (; fracDigits < 4; ++fracDigits)
        count *= 10;

    std::uint64_t unit = 1;
    for (int d = decimals; d < 4; ++d)
        unit *= 10;
    std::uint64_t q = count / unit;
    const std::uint64_t rem = count % unit;
    // An exact half goes to the even neighbour. At two decimals 0.1250 has q = 12 and rem = 50 and
    // stays 0.12, while 0.3750 has q = 37 and becomes 0.38.
    if (rem * 2 > unit || (rem * 2 == unit && (q & 1u)))
        ++q;

    std::uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // The sign goes when the value rounds to zero: -0.0040 at two decimals gives 0.00.
    std::string text = (negative && q != 0) ? "-" : "";
    text += std::to_string(q / scale);
    if (decimals > 0) {
        std::string frac = std::to_string(q % scale);
        text += '.';
        // Restores the zeros to_string drops: q = 1205 at scale 100 leaves 5, padded to 12.05.
        text.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
        text += frac;
    }
    return text;
}

} // namespace calc
