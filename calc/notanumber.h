// What the racer is told about a figure that is missing or does not read wholly as a
// number, where a copy, Calculate or Save would otherwise build on it. The texts live
// here so the window and the session say the same thing the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The text reads wholly as a number (blanks around it allowed): readStrict has a value.
bool isNumberText(std::string_view text);
// Only blanks, or nothing at all.
bool isBlankText(std::string_view text);

// A source run's figure that cannot be a baseline: "Run 12 has no 1/4 ET, so run 12
// cannot be a baseline." for a blank one, "Run 12's 1/4 ET "1o.52" is not a number, so
// run 12 cannot be a baseline." for one that is no number; no value for a number.
std::optional<std::string> baselineRefusal(std::string_view run, std::string_view caption,
                                           std::string_view shown);

// Save's question for a time-slip figure that is no number: "Run 5's 1/4 ET "1o.52"
// is not a number. Save anyway?"
std::string slipFigureQuestion(std::string_view run, std::string_view caption,
                               std::string_view text);

// "Baseline ET "1o.5" is not a number."
std::string notANumber(std::string_view caption, std::string_view text);

// How a number field's text reads when it does not read wholly as a number: "reads as
// 1" for 1o.52, "is no number" where even the lenient reading gives none; empty for a
// blank text or one that is wholly a number.
std::string numberReading(std::string_view text);

} // namespace calc
