#include "calc/sheetentry.h"

#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "calc/rangenote.h"

namespace calc {

namespace {

// Boxes whose Enter writes a twin, and boxes whose leaving keeps a range: neither
// writes anything from a text that is no number.
bool convertsOnEnter(std::string_view name) {
    return name == "pressmb" || name == "presshg" || name == "tempc" || name == "tempf" ||
           name == "wetbulb" || name == "wetbulbf";
}
bool keepsRangeOnLeave(std::string_view name) {
    return name == "pressmb" || name == "presshg" || name == "tempc" || name == "tempf" ||
           name == "humid" || name == "class" || name == "prevhcf";
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\n\r") - first + 1);
}

// The humidity worked out from a wet bulb reads the air's temperature and the pressure
// (and leaving the Deg F wet bulb compares it with Deg F): without them as numbers it
// would be worked out from 0.
bool humidityReadingsGiven(std::string_view name, const WeatherTexts& t) {
    return isNumberText(t.tempc) && isNumberText(t.pressmb) &&
           (name != "wetbulbf" || isNumberText(t.tempf));
}

// The wet bulb reads above the air temperature of its own unit.
bool aboveTheAir(std::string_view name, const WeatherTexts& t) {
    const auto wet = readStrict(name == "wetbulb" ? t.wetbulb : t.wetbulbf);
    const auto air = readStrict(name == "wetbulb" ? t.tempc : t.tempf);
    return wet && air && *wet > *air;
}

// Only the wet bulb's twin, as Enter converts it; the humidity stands.
std::vector<std::string> wetBulbTwinOnly(std::string_view name, WeatherTexts& t) {
    WeatherTexts converted = t;
    onEnter(name, converted);
    const char* twin = name == "wetbulb" ? "wetbulbf" : "wetbulb";
    if (*converted.field(twin) == *t.field(twin))
        return {};
    *t.field(twin) = *converted.field(twin);
    return {twin};
}

const char* const kNoHumidityNote = "The relative humidity needs the temperature and the "
                                    "barometric pressure, so the wet bulb did not change it.";

void appendOnce(std::vector<std::string>& written, const std::vector<std::string>& more) {
    for (const auto& f : more) {
        bool there = false;
        for (const auto& w : written)
            there = there || w == f;
        if (!there)
            written.push_back(f);
    }
}

} // namespace

void SheetEntry::shown(const WeatherTexts& t) {
    seen(t);
}

void SheetEntry::seen(const WeatherTexts& t) {
    wetbulbSeen_ = t.wetbulb;
    wetbulbfSeen_ = t.wetbulbf;
}

EntryOutcome SheetEntry::enter(std::string_view name, WeatherTexts& t) {
    EntryOutcome out;
    const std::string* own = t.field(name);
    if (!own)
        return out;
    if (convertsOnEnter(name) && !isNumberText(*own))
        return out;
    if ((name == "wetbulb" || name == "wetbulbf") && !humidityReadingsGiven(name, t)) {
        out.written = wetBulbTwinOnly(name, t);
        out.note = kNoHumidityNote;
        return out; // not seen: leaving it once the air is given works the humidity out
    }
    out.written = onEnter(name, t);
    // A wet bulb above the air temperature gave a humidity above 100 %: it is not seen,
    // so leaving the box keeps it to the air temperature as the rule for leaving does.
    if ((name == "wetbulb" || name == "wetbulbf") && !aboveTheAir(name, t))
        seen(t);
    return out;
}

EntryOutcome SheetEntry::leave(std::string_view name, WeatherTexts& t) {
    EntryOutcome out;
    std::string* own = t.field(name);
    if (!own)
        return out;
    const std::string typed = *own;

    if (name == "wetbulb" || name == "wetbulbf") {
        const std::string& before = name == "wetbulb" ? wetbulbSeen_ : wetbulbfSeen_;
        if (typed == before || !isNumberText(typed))
            return out; // a wet bulb nobody changed, or none given: the humidity stands
        if (!humidityReadingsGiven(name, t)) {
            out.written = wetBulbTwinOnly(name, t);
            out.note = kNoHumidityNote;
            return out;
        }
        out.written = onLeave(name, t);
        seen(t);
        return out;
    }
    if (keepsRangeOnLeave(name) && !isNumberText(typed))
        return out;

    // A pressure in the other unit: to its own box, whose rule then fills this one.
    const double v = readStrict(typed).value_or(0.0);
    const char* movedTo = nullptr;
    if (name == "pressmb" && v >= 23.62 && v <= 35.43)
        movedTo = "presshg";
    else if (name == "presshg" && v >= 800 && v <= 1200)
        movedTo = "pressmb";
    if (movedTo) {
        *t.field(movedTo) = typed;
        out.written.emplace_back(movedTo);
        appendOnce(out.written, onLeave(movedTo, t));
        std::string note(trimmed(typed));
        note.append(name == "pressmb"
                        ? " is a pressure in inches of mercury, so it was moved to the inHg box."
                        : " is a pressure in millibars, so it was moved to the mbar box.");
        out.note = std::move(note);
        return out;
    }

    out.written = onLeave(name, t);
    out.note = keptRangeNote(name, typed, *t.field(name));
    return out;
}

} // namespace calc
