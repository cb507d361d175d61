#include "calc/air.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace calc;

namespace {

// Texts in the order vapour, dewpointc, dewpointf, grains, density, densityratio,
// cfsae, cfstd.
using Texts = std::array<std::string, AirFigures::count>;

Texts textsOf(const AirFigures& f) {
    Texts t;
    const auto v = f.texts();
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = std::string(v[i]);
    return t;
}

struct Case {
    const char* name;
    const char* pressmb;
    const char* tempc;
    const char* humid;
    Texts out;
};

TEST(AirFigures, FromTheReadings) {
    const Case cases[] = {
        // Dry ISA sea level: density and ratio exactly the standard; STD just under 1
        // because 60 F is colder than 15 C; no dew point without water.
        {"ISA sea level, dry",
         "1013.25",
         "15",
         "0",
         {"0", "", "", "0", "1.225", "1", "0.9534", "0.999"}},
        {"example run",
         "1000",
         "20",
         "50",
         {"11.6858", "9.2693", "48.6847", "51.4798", "1.1748", "0.959", "0.9921", "1.0331"}},
        {"read leniently as Calculate reads them",
         "1 000 mb",
         "20degC",
         "50 %",
         {"11.6858", "9.2693", "48.6847", "51.4798", "1.1748", "0.959", "0.9921", "1.0331"}},
        // Saturated air: the dew point is the temperature itself.
        {"saturated, hot and high",
         "800",
         "60",
         "100",
         {"199.2198", "60", "140", "1443.7483", "0.6329", "0.5166", "1.8755", "1.8117"}},
        {"saturated, cold and low",
         "1200",
         "-10",
         "100",
         {"2.8559", "-10", "14", "10.3867", "1.5849", "1.2938", "0.7367", "0.8081"}},
        // A humidity that reads 0 from letters: no logarithm of 0.
        {"humidity of letters",
         "1000",
         "20",
         "dry",
         {"0", "", "", "0", "1.1884", "0.9701", "0.9784", "1.021"}},
        // No pressure: no dry air to divide by, the density goes negative with the
        // vapour term (a defined value of its formula).
        {"no pressure",
         "",
         "20",
         "50",
         {"11.6858", "9.2693", "48.6847", "", "-0.0136", "-0.0111", "", ""}},
        // P exactly e: P - e is 0.
        {"pressure equal to the vapour pressure",
         "23.3715259895659",
         "20",
         "100",
         {"23.3715", "20", "68", "", "0.0006", "0.0005", "", ""}},
        // Below -273 C the J1349 root is of a negative number; J607's still is not
        // until -273.33 C.
        {"J1349 root negative",
         "1000",
         "-273.2",
         "0",
         {"0", "", "", "0", "-6967.3569", "-5687.6383", "", "0.0218"}},
        {"both roots negative",
         "1000",
         "-280",
         "0",
         {"0", "", "", "0", "-50.8566", "-41.5156", "", ""}},
        // At 0 kelvin the density divides by zero.
        {"absolute zero", "1000", "-273.15", "0", {"0", "", "", "0", "", "", "", "0.0255"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(airFigures(c.pressmb, c.tempc, c.humid)), c.out) << c.name;
}

TEST(AirFigures, NoFigureWithoutAFiniteReadingOrVapourPressure) {
    const Texts none{};
    const char* const cases[][3] = {
        {"1e999", "20", "50"},
        {"1000", "-1e999", "50"},
        {"1000", "20", "1e999"},
        // Step 1 divides by zero at -237.3 C.
        {"1000", "-237.3", "50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(airFigures(c[0], c[1], c[2])), none)
            << c[0] << " " << c[1] << " " << c[2];
}

TEST(AirFigures, TheInputsOverloadReadsTheWeatherOnly) {
    const CalcInputs in{"1000", "20", "50", "9", "9", "9", "9", "9", 3.0f};
    EXPECT_EQ(textsOf(airFigures(in)), textsOf(airFigures("1000", "20", "50")));
}

TEST(AirReadingText, RoundsTheFourDecimalTextForReading) {
    struct Rounding {
        const char* text;
        int decimals;
        const char* shown;
    };
    const Rounding cases[] = {
        {"51.4798", 0, "51"},
        {"1443.7483", 0, "1444"},
        {"9.2693", 1, "9.3"},
        {"-10", 1, "-10.0"},
        {"11.6858", 2, "11.69"},
        {"1", 3, "1.000"},
        {"0.959", 3, "0.959"},
        {"1.8755", 3, "1.876"},
        {"0.0005", 3, "0.000"},
        {"1.8755", 4, "1.8755"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"2.5", 0, "2"},
        {"3.5", 0, "4"},
        {"-0.04", 1, "0.0"},
        {"-0.06", 1, "-0.1"},
        {"-2.5", 0, "-2"},
        {"0", 2, "0.00"},
        {"", 2, ""},
        {"12.3", 9, "12.3000"},
        {"12.3", -1, "12"},
        {"0.1251", 2, "0.13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(airReadingText(c.text, c.decimals), c.shown) << c.text << " to " << c.decimals;
}

} // namespace
