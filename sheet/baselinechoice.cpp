/*
 * Decides on plain texts, without touching a control, what the three option flags become and which
 * run number a text names. The functions keep no state: flags come in and a new set goes out.
 */
#include "sheet/baselinechoice.h"

#include <cmath>

#include "calc/numbers.h"

namespace sheet {

// Flags 1, 0, 0 with option 2 selected become 0, 0, 1; with option 0 not selected they become 0,
// 0, 0, the other two being copied as they were.
OptionFlags recordChoice(const OptionFlags& flags, int which, bool selected) {
    OptionFlags out = flags;
    for (int i = 0; i < 3; ++i)
        if (selected || i == which)
            out[static_cast<std::size_t>(i)] =
                selected && i == which ? QStringLiteral("1") : QStringLiteral("0");
    return out;
}

std::array<bool, 3> optionsOfFlags(const OptionFlags& flags) {
    std::array<bool, 3> on{};
    for (std::size_t i = 0; i < 3; ++i)
        on[i] = calc::readLenient(flags[i].toStdString()) == 1.0;
    return on;
}

OptionFlags runNumberFlags() {
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")};
}

std::optional<int> typedRunNumber(const QString& text) {
    // 12.5 fails the floor test and 40000 the range test; the range must be checked before the
    // cast, which is undefined for a value int cannot hold.
    if (const auto v = calc::readStrict(text.toStdString());
        v && std::floor(*v) == *v && *v >= -32768 && *v <= 32767)
        return static_cast<int>(*v);
    return std::nullopt;
}

std::optional<int> shownRunNumber(const QString& run) {
    const auto n = calc::roundToInt16(calc::readLenient(run.toStdString()));
    return n ? std::optional<int>(*n) : std::nullopt;
}

QString noSuchRunMessage() {
    return QStringLiteral("You must enter a valid run number.");
}

QString optionUse(int which) {
    switch (which) {
    case 0:
        return QStringLiteral("A click selects it; a double click copies the previous run's "
                              "HCF, 1/4 ET and TS setting used into the baseline.");
    case 1:
        return QStringLiteral("A click selects it; a double click takes you to the run number "
                              "box: type the run and press Enter.");
    default:
        return QStringLiteral("A click selects it; a double click takes you to the baseline "
                              "boxes to type the figures yourself.");
    }
}

} // namespace sheet
