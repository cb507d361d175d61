// What the "Air" panel shows of the air of the readings, without a window: each
// figure rounded for reading, its full 4-decimal text and the tooltip naming its
// standard. The panel only puts them into its labels.
#pragma once

#include <QString>

#include <array>

#include "calc/air.h"

namespace sheet {

// One figure of the panel, in the order of calc::airFigureNames.
struct AirFigure {
    const char* objectName;
    const char* caption;
    const char* unit; // as the tooltip writes it too; empty for a pure number
    int decimals;     // shown rounded to these; the tooltip keeps all four
    const char* standard;
};
extern const std::array<AirFigure, calc::AirFigures::count> kAirFigures;

// A figure as the panel shows it.
struct AirReading {
    QString shown; // rounded for reading; empty for no value
    QString full;  // the 4-decimal text (its accessible description)
    QString tip;
};
using AirReadings = std::array<AirReading, calc::AirFigures::count>;

// The figures as shown; every one empty for no figures (the panel cleared).
AirReadings airReadings(const calc::AirFigures& figures);
AirReadings noAirReadings();
// The air of the readings on the sheet (pressure in mbar, temperature in Deg C,
// humidity), each read strictly: empty where a reading is missing or no number.
AirReadings airOfReadings(const QString& pressmb, const QString& tempc, const QString& humid);

} // namespace sheet
