/*
 * Turns calculated air figures into the texts a label needs: rounded for show, in full, and as a
 * tooltip. A fixed table gives each figure its caption, unit, decimals and standard, and
 * airReadings walks it and the calculated texts by the same index. The way in from reading texts
 * and the one for no readings both end in airReadings, so their results have the same form.
 */
#include "sheet/airreadings.h"

#include <string>

namespace sheet {

// In the order of calc::airFigureNames.
const std::array<AirFigure, calc::AirFigures::count> kAirFigures = {{
    {"airvapour", "Vapour pressure", "mbar", 2,
     "Pressure of the water in the air: the Magnus-Tetens saturation pressure over water "
     "times the relative humidity, as Calculate works it out."},
    {"airdewc", "Dew point", "Deg C", 1,
     "Temperature at which this air would be saturated: the Magnus-Tetens formula turned "
     "round."},
    {"airdewf", "Dew point", "Deg F", 1,
     "Temperature at which this air would be saturated: the Magnus-Tetens formula turned "
     "round."},
    {"airgrains", "Water", "gr/lb", 0,
     "Grains of water per pound of dry air (7000 grains to the pound): the psychrometric "
     "mixing ratio (ASHRAE), 7000 x 0.62198 x e / (P - e)."},
    {"airdensity", "Air density", "kg/m\u00b3", 3,
     "Density of the moist air by the ideal gas law, as Calculate works it out."},
    {"airratio", "Density ratio", "", 3,
     "Air density over the ISA (ISO 2533) sea-level density of 1.225 kg/m\u00b3."},
    {"aircfsae", "SAE factor", "", 3,
     "Correction factor by SAE J1349 (1990), to 990 mbar of dry air and 25 \u00b0C."},
    {"aircfstd", "STD factor", "", 3,
     "\"STD\" correction factor by SAE J607, to 29.92 inHg (1013.25 mbar) of dry air and "
     "60 \u00b0F."},
}};

namespace {

// With a full text of 12.3456 the first line reads "Vapour pressure: 12.3456 mbar"; with an empty
// one it is the caption alone. The standard follows on a new line either way.
QString tipFor(const AirFigure& f, const QString& full) {
    QString tip = QString::fromUtf8(f.caption);
    if (!full.isEmpty()) {
        tip += QStringLiteral(": ") + full;
        if (*f.unit)
            tip += QLatin1Char(' ') + QString::fromUtf8(f.unit);
    }
    return tip + QLatin1Char('\n') + QString::fromUtf8(f.standard);
}

} // namespace

AirReadings airReadings(const calc::AirFigures& figures) {
    AirReadings out;
    const auto full = figures.texts();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The index is the only link between table and texts: reordering one alone would give
        // values the wrong caption, unit and decimals.
        const AirFigure& f = kAirFigures[i];
        out[i].full = QString::fromUtf8(full[i].data(), qsizetype(full[i].size()));
        out[i].shown =
            QString::fromStdString(calc::airReadingText(out[i].full.toStdString(), f.decimals));
        out[i].tip = tipFor(f, out[i].full);
    }
    return out;
}

// Default figures take the normal path, so the tips still name each figure and its standard.
AirReadings noAirReadings() {
    return airReadings(calc::AirFigures{});
}

AirReadings airOfReadings(const QString& pressmb, const QString& tempc, const QString& humid) {
    return airReadings(calc::airFiguresOfReadings(pressmb.toStdString(), tempc.toStdString(),
                                                  humid.toStdString()));
}

} // namespace sheet
