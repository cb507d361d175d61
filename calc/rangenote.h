// What the racer is told when leaving a weather field put a range end in place of what
// was typed (the entry rules themselves are in weather.h and stay as they are).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The note for leaving the field `name` (the entry rules' names: `pressmb`, `tempc`,
// ...) whose text was `typed` and is now `kept`: what was typed, the end of the range
// it lies beyond, what was kept and, for a field with a second unit, where that unit
// goes ("29.85 is below 800 mbar, so 800 was kept. Inches of mercury go in the inHg
// box."). No value when the text was left as typed or the field has no range.
std::optional<std::string> keptRangeNote(std::string_view name, std::string_view typed,
                                         std::string_view kept);

} // namespace calc
