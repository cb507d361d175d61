#include "calc/rangenote.h"

#include "calc/numbers.h"

namespace calc {

namespace {

// The fields whose entry rule keeps a range, with the ends as the rule writes them.
struct Range {
    std::string_view name;
    std::string_view unit; // after the number, with its space; empty for none
    double low;
    std::string_view lowText;
    std::string_view highText;
    std::string_view otherUnit; // where the other unit's reading goes; empty for none
};

constexpr Range kRanges[] = {
    {"pressmb", " mbar", 800, "800", "1200", "Inches of mercury go in the inHg box."},
    {"presshg", " inHg", 23.62, "23.62", "35.43", "Millibars go in the mbar box."},
    {"tempc", " Deg C", -10, "-10", "60", "Degrees Fahrenheit go in the Deg F box."},
    {"tempf", " Deg F", 14, "14", "140", "Degrees Celsius go in the Deg C box."},
    {"humid", " % Rh", 0, "0", "100", ""},
    {"class", "", 0, "0", "100", ""},
    // 0 or below, and above 2, both become 1.
    {"prevhcf", "", 0, "0", "2", ""},
};

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

} // namespace

std::optional<std::string> keptRangeNote(std::string_view name, std::string_view typed,
                                         std::string_view kept) {
    if (typed == kept)
        return std::nullopt;
    for (const Range& r : kRanges) {
        if (r.name != name)
            continue;
        const double v = readLenient(typed);
        const bool below = name == "prevhcf" ? v <= r.low : v < r.low;
        const std::string_view shown = trimmed(typed);
        std::string note;
        note.append(shown.empty() ? std::string_view("The empty box") : shown);
        if (below && name == "prevhcf") {
            note.append(" is not above 0");
        } else {
            note.append(below ? " is below " : " is above ");
            note.append(below ? r.lowText : r.highText);
            note.append(r.unit);
        }
        note.append(", so ").append(kept).append(" was kept.");
        if (!r.otherUnit.empty())
            note.append(" ").append(r.otherUnit);
        return note;
    }
    return std::nullopt;
}

} // namespace calc
