// The air as a racer's weather station shows it: vapour pressure, dew point, grains
// of water, air density, and the SAE J1349 and "STD" (SAE J607) correction factors,
// from the same readings as Calculate.
#pragma once

#include "calc/performance.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// Each figure as 4-decimal text; an empty text where its formula has no value for
// the readings (the logarithm of a vapour pressure at or below 0, a dry-air pressure
// P - e at or below 0, the square root of a negative number, a division by zero), and
// every figure empty when a reading or the vapour pressure is not finite.
struct AirFigures {
    std::string vapour;       // vapour pressure e, mbar
    std::string dewpointc;    // dew point, degrees C
    std::string dewpointf;    // dew point, degrees F
    std::string grains;       // grains of water per pound of dry air
    std::string density;      // air density, kg per cubic metre
    std::string densityratio; // density relative to the ISA sea-level 1.225
    std::string cfsae;        // SAE J1349 (1990) correction factor
    std::string cfstd;        // "STD" (SAE J607) correction factor

    static constexpr std::size_t count = 8;
    // The texts in the order of airFigureNames.
    std::array<std::string_view, count> texts() const {
        return {vapour, dewpointc, dewpointf, grains, density, densityratio, cfsae, cfstd};
    }
};

// The figures' names, as dravlin-calc writes them, in the order it writes them.
inline constexpr std::array<std::string_view, AirFigures::count> airFigureNames = {
    "vapour", "dewpointc", "dewpointf", "grains", "density", "densityratio", "cfsae", "cfstd"};

// The figures from the texts of `pressmb`, `tempc` and `humid`, read leniently as
// Calculate reads them; e and the density are Calculate's own first steps.
AirFigures airFigures(std::string_view pressmb, std::string_view tempc, std::string_view humid);
inline AirFigures airFigures(const CalcInputs& in) {
    return airFigures(in.pressmb, in.tempc, in.humid);
}

// The figures of the readings a run holds, each read strictly: empty where a reading
// it needs is missing or no number (the vapour pressure and the dew point need the
// temperature and the humidity, the rest the pressure too).
AirFigures airFiguresOfReadings(std::string_view pressmb, std::string_view tempc,
                                std::string_view humid);

// A figure's 4-decimal text rounded for reading to `decimals` places (0 to 4), a tie
// going to the even last digit, written with exactly that many decimals ("61",
// "9.3", "1.180"); never "-0". Empty text stays empty.
std::string airReadingText(std::string_view fourDecimal, int decimals);

} // namespace calc
