// Weather entry rules: what Enter and focus leaving do in the twelve weather and
// baseline fields. Pure functions over the texts of the fields: the caller copies the
// widget texts in, runs the rule, and writes back the fields the rule reports changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct WeatherTexts {
    std::string pressmb, presshg;
    std::string tempc, tempf;
    std::string wetbulb, wetbulbf;
    std::string humid;
    std::string classIndex; // field `class`
    std::string prevhcf, prevet, prevts;
    std::string tsratio;

    // The text of a field by its control name (`pressmb`, ..., `class`, ...);
    // nullptr for a name that is not one of the twelve.
    std::string* field(std::string_view name);
    const std::string* field(std::string_view name) const;
};

// True for the twelve field names the rules cover (and so consume Enter).
bool isWeatherField(std::string_view name);

// Enter in `name`: applies the rule to `t`; returns the names of the fields it wrote,
// in the order written (a field written twice is listed once, at its first write).
std::vector<std::string> onEnter(std::string_view name, WeatherTexts& t);

// Focus leaving `name`: as onEnter.
std::vector<std::string> onLeave(std::string_view name, WeatherTexts& t);

// Humidity from the wet bulb: Tw, T in degrees C, P in mbar. The integer text of the
// relative humidity, or no value when a step is undefined or the result lies outside
// -32768..32767 (then `humid` is left as it was).
std::optional<std::string> humidityFromWetBulb(double tw, double t, double p);

} // namespace calc
