// The entry rules as the run sheet applies them to what the racer typed: the rules of
// weather.h for every box holding a number, and nothing made up for one that does not.
// A box left empty, or holding a typo, keeps its text and writes nothing into its
// twin; a pressure typed in the other unit goes to its own box; the wet-bulb rule runs
// only for a wet bulb the racer changed. What rangenote says comes with each outcome.
#pragma once

#include "calc/weather.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct EntryOutcome {
    std::vector<std::string> written; // the fields written, in the order written
    std::optional<std::string> note;  // what the racer is told, if anything
};

class SheetEntry {
public:
    // A run was shown: the wet-bulb texts it holds count as seen by the rule.
    void shown(const WeatherTexts& t);
    // Enter in `name`.
    EntryOutcome enter(std::string_view name, WeatherTexts& t);
    // Focus leaving `name`.
    EntryOutcome leave(std::string_view name, WeatherTexts& t);

private:
    void seen(const WeatherTexts& t);
    std::string wetbulbSeen_, wetbulbfSeen_;
};

} // namespace calc
