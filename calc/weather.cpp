/*
 * Keeps paired weather texts in step: changing one unit's text rewrites the other's, and a wet
 * bulb also rewrites the humidity. onEnter and onLeave pick a branch by field name and work
 * through a Rule, which changes the caller's texts in place and collects the names of the fields
 * it wrote. Readings are taken from the texts each time, so a later step sees what an earlier one
 * wrote, and the order of steps within a branch matters.
 */
#include "calc/weather.h"

#include "calc/numbers.h"
#include "calc/performance.h"

#include <cmath>

namespace calc {

namespace {

using Member = std::string WeatherTexts::*;

struct FieldName {
    std::string_view name;
    Member member;
};

// `class` differs from its member's name because it is a C++ keyword. Rule::write also maps a
// member back to its name here, so a member missing from this table would be changed without being
// reported.
constexpr FieldName fieldNames[] = {
    {"pressmb", &WeatherTexts::pressmb}, {"presshg", &WeatherTexts::presshg},
    {"tempc", &WeatherTexts::tempc},     {"tempf", &WeatherTexts::tempf},
    {"wetbulb", &WeatherTexts::wetbulb}, {"wetbulbf", &WeatherTexts::wetbulbf},
    {"humid", &WeatherTexts::humid},     {"class", &WeatherTexts::classIndex},
    {"prevhcf", &WeatherTexts::prevhcf}, {"prevet", &WeatherTexts::prevet},
    {"prevts", &WeatherTexts::prevts},   {"tsratio", &WeatherTexts::tsratio},
};

const FieldName* findField(std::string_view name) {
    for (const auto& f : fieldNames)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Applies writes to the texts and records which fields were written, in order.
class Rule {
public:
    explicit Rule(WeatherTexts& t) : t_(t) {}

    double read(Member m) const { return readLenient(t_.*m); }

    void write(Member m, std::string text) {
        t_.*m = std::move(text);
        for (const auto& f : fieldNames) {
            if (f.member != m)
                continue;
            // A second write changes the text but keeps the field's first place in the list. A
            // field is listed even when its new text equals the old one.
            for (const auto& w : written_)
                if (w == f.name)
                    return;
            written_.emplace_back(f.name);
            return;
        }
    }

    // Writes the converted value when it has a written form; a conversion with no
    // value (a non-finite or out-of-range result) leaves the field as it was.
    bool write(Member m, std::optional<std::string> text) {
        if (!text)
            return false;
        write(m, std::move(*text));
        return true;
    }

    // "if it reads below `limit` it becomes `text`", read afresh.
    void lowerBound(Member m, double limit, const char* text) {
        // A reading equal to the limit keeps its text as typed. The std::string is spelled out
        // because a bare const char* converts equally well to either write overload and would not
        // compile.
        if (read(m) < limit)
            write(m, std::string(text));
    }
    void upperBound(Member m, double limit, const char* text) {
        if (read(m) > limit)
            write(m, std::string(text));
    }

    void humidity() {
        write(&WeatherTexts::humid,
              humidityFromWetBulb(read(&WeatherTexts::wetbulb), read(&WeatherTexts::tempc),
                                  read(&WeatherTexts::pressmb)));
    }

    // Moves the list out, so this is the last call to make on a Rule.
    std::vector<std::string> done() { return std::move(written_); }

private:
    WeatherTexts& t_;
    std::vector<std::string> written_;
};

// 29.92 inHg and 1013.25 mbar are taken as the same pressure, so a reading of 29.92 gives 1013.25.
std::optional<std::string> mbFromHg(double hg) {
    return fifteenDigitText((hg * 1013.25) / 29.92);
}
std::optional<std::string> hgFromMb(double mb) {
    return fifteenDigitText((mb * 29.92) / 1013.25);
}
double fFromC(double c) {
    return c * 1.8 + 32.0;
}
double cFromF(double f) {
    return (f - 32.0) / 1.8;
}

} // namespace

std::string* WeatherTexts::field(std::string_view name) {
    const FieldName* f = findField(name);
    return f ? &(this->*(f->member)) : nullptr;
}

const std::string* WeatherTexts::field(std::string_view name) const {
    const FieldName* f = findField(name);
    return f ? &(this->*(f->member)) : nullptr;
}

bool isWeatherField(std::string_view name) {
    return findField(name) != nullptr;
}

// No range is enforced here, and a name without a branch, such as `humid`, changes nothing and
// returns an empty list.
std::vector<std::string> onEnter(std::string_view name, WeatherTexts& t) {
    Rule r(t);
    using W = WeatherTexts;
    if (name == "pressmb") {
        r.write(&W::presshg, hgFromMb(r.read(&W::pressmb)));
    } else if (name == "presshg") {
        r.write(&W::pressmb, mbFromHg(r.read(&W::presshg)));
    } else if (name == "tempc") {
        r.write(&W::tempf, fourDecimalText(fFromC(r.read(&W::tempc))));
    } else if (name == "tempf") {
        r.write(&W::tempc, fourDecimalText(cFromF(r.read(&W::tempf))));
    } else if (name == "wetbulb") {
        r.write(&W::wetbulbf, fifteenDigitText(fFromC(r.read(&W::wetbulb))));
        r.humidity();
    } else if (name == "wetbulbf") {
        // The humidity uses the Celsius wet bulb just converted; without it, the
        // old Celsius text would give a humidity for another reading.
        if (r.write(&W::wetbulb, fifteenDigitText(cFromF(r.read(&W::wetbulbf)))))
            r.humidity();
    }
    return r.done();
}

std::vector<std::string> onLeave(std::string_view name, WeatherTexts& t) {
    Rule r(t);
    using W = WeatherTexts;
    if (name == "pressmb") {
        // The limits come before the conversion so that presshg follows the kept value: 700
        // becomes 800, which converts to about 23.623.
        r.lowerBound(&W::pressmb, 800, "800");
        r.upperBound(&W::pressmb, 1200, "1200");
        r.write(&W::presshg, hgFromMb(r.read(&W::pressmb)));
    } else if (name == "presshg") {
        r.lowerBound(&W::presshg, 23.62, "23.62");
        r.upperBound(&W::presshg, 35.43, "35.43");
        // The converted text is not limited in its turn: 23.62 inHg gives about 799.9 mbar.
        r.write(&W::pressmb, mbFromHg(r.read(&W::presshg)));
    } else if (name == "tempc") {
        r.lowerBound(&W::tempc, -10, "-10");
        r.upperBound(&W::tempc, 60, "60");
        r.write(&W::tempf, fourDecimalText(fFromC(r.read(&W::tempc))));
    } else if (name == "tempf") {
        r.lowerBound(&W::tempf, 14, "14");
        r.upperBound(&W::tempf, 140, "140");
        r.write(&W::tempc, fourDecimalText(cFromF(r.read(&W::tempf))));
    } else if (name == "wetbulb") {
        // A wet bulb above the air temperature takes the air temperature's text. With the two
        // equal, humidityFromWetBulb subtracts nothing and comes to 100.
        if (r.read(&W::tempc) < r.read(&W::wetbulb))
            r.write(&W::wetbulb, std::string(t.tempc));
        // An empty box and a typed 0 read alike, and either ends the rule with wetbulbf and the
        // humidity as they were.
        if (r.read(&W::wetbulb) == 0.0)
            return r.done();
        r.write(&W::wetbulbf, fifteenDigitText(fFromC(r.read(&W::wetbulb))));
        r.humidity();
    } else if (name == "wetbulbf") {
        if (r.read(&W::tempf) < r.read(&W::wetbulbf))
            r.write(&W::wetbulbf, std::string(t.tempf));
        if (r.read(&W::wetbulbf) == 0.0)
            return r.done();
        if (r.write(&W::wetbulb, fifteenDigitText(cFromF(r.read(&W::wetbulbf)))))
            r.humidity();
    } else if (name == "humid") {
        r.upperBound(&W::humid, 100, "100");
        r.lowerBound(&W::humid, 0, "0");
    } else if (name == "class") {
        r.lowerBound(&W::classIndex, 0, "0");
        r.upperBound(&W::classIndex, 100, "100");
    } else if (name == "prevhcf") {
        // Zero is replaced as well, which lowerBound with its strict comparison would leave
        // standing.
        if (r.read(&W::prevhcf) <= 0.0)
            r.write(&W::prevhcf, std::string("1"));
        r.upperBound(&W::prevhcf, 2, "1"); // above 2 falls back to 1, not 2
    }
    return r.done();
}

std::optional<std::string> humidityFromWetBulb(double tw, double t, double p) {
    const double ew = saturationVapourPressure(tw);
    // For tw = 15, t = 20 and p = 1000 this is 3.3 x 1.01725, about 3.36. Taken from the wet-bulb
    // saturation pressure of about 17.05 it leaves 13.69, and against 23.37 at 20 degrees that is
    // about 58.6 %.
    const double d = ((p * (t - tw)) * 0.00066) * (1.0 + 0.00115 * tw);
    const double e = ew - d;
    const double es = saturationVapourPressure(t);
    const double rh = (e / es) * 100.0;
    if (!std::isfinite(ew) || !std::isfinite(d) || !std::isfinite(e) || !std::isfinite(es) ||
        !std::isfinite(rh))
        return std::nullopt;
    return integerText(rh); // no value outside -32768..32767
}

} // namespace calc
