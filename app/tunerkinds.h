// The tuners beside the run sheet, one row each: its table (the store's part: the table,
// the fields an import fills, the fields the fit writes, the run field its constant is
// kept in), the File menu entry that opens it, the name the racer is told of it, how its
// window is made and how the sheet takes the constant its Accept stores. The controller
// reads nothing else, so a third tuner is one more row here (its table in
// store::kTunerTables) and its window class.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "sheet/fields.h"
#include "store/runtable.h"

class QWidget;
namespace chartwindows {
class TunerView;
struct Windows;
} // namespace chartwindows
namespace sheet {
class RunSheet;
}
namespace store {
class Database;
}
namespace app {

using store::kSourceField;

// A kind's table and its fields come first, so `kind.table` and `kind.fields` name them.
struct TunerKind : store::TunerTable {
    sheet::TunerEntry menu;
    std::string_view name; // as the racer is told of it
    // Its window, from the windows that draw charts (app/chartsource.h).
    chartwindows::TunerView* (*makeWindow)(const chartwindows::Windows& windows,
                                           store::Database& db, QWidget* parent);
    // The sheet takes the constant once it is stored in the first run (`constant`).
    void (*take)(sheet::RunSheet& sheet, float value);
};

namespace kinds {
chartwindows::TunerView* makeThrottleStopTuner(const chartwindows::Windows& windows,
                                               store::Database& db, QWidget* parent);
chartwindows::TunerView* makePredictionTuner(const chartwindows::Windows& windows,
                                             store::Database& db, QWidget* parent);
void takeTsRatio(sheet::RunSheet& sheet, float value);
void takePredExponent(sheet::RunSheet& sheet, float value);
} // namespace kinds

inline constexpr std::array<TunerKind, 2> kTunerKinds = {{
    {store::kTsTunerTable, sheet::kTunerEntries[0], "Throttle Stop Tuner",
     &kinds::makeThrottleStopTuner, &kinds::takeTsRatio},
    {store::kPredTunerTable, sheet::kTunerEntries[1], "ET Predictor Tuner",
     &kinds::makePredictionTuner, &kinds::takePredExponent},
}};

// Every field an import fills is one the sheet hands over (or the source's name), every
// kind keeps its constant in a field of its own, and a File menu entry opens one kind.
constexpr bool kindsAreSound(std::span<const TunerKind> kinds) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const TunerKind& k = kinds[i];
        for (std::size_t j = 0; j < i; ++j)
            if (kinds[j].menu.objectName == k.menu.objectName || kinds[j].table == k.table ||
                kinds[j].constant == k.constant)
                return false;
        for (const auto f : k.fields)
            if (f != kSourceField && !sheet::isTunerField(f))
                return false;
    }
    return true;
}
static_assert(kindsAreSound(kTunerKinds),
              "a tuner imports only fields the sheet hands over, with a table, a constant and "
              "a menu entry of its own");
// The file holds the tables of the program's kinds, and each of them has its kind.
constexpr bool tablesAreTheStores() {
    if (kTunerKinds.size() != store::kTunerTables.size())
        return false;
    for (std::size_t i = 0; i < kTunerKinds.size(); ++i)
        if (kTunerKinds[i].table != store::kTunerTables[i].table)
            return false;
    return true;
}
static_assert(tablesAreTheStores(), "each of the store's tuner tables has its kind, in order");

inline QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace app
