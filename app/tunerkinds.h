// The tuners beside the run sheet, one entry each: the tuner table its window shows,
// the run fields an import copies into it, the File menu entry that opens it, how its
// window is made and the tuning constant its Accept stores. A third tuner is one more
// entry (and its window).
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "sheet/fields.h"
#include "store/runtable.h"

class QWidget;
namespace store {
class Database;
}
namespace tuners {
class TunerWindow;
}

namespace app {

// The field an import fills with the name of the run database the runs came from.
inline constexpr std::string_view kSourceField = "dbname";

struct TunerKind {
    std::string_view table;
    // Filled by an import, in this order: run fields the sheet hands to a tuner, and
    // kSourceField.
    std::span<const std::string_view> fields;
    std::size_t menuEntry;     // in sheet::kTunerEntries
    std::string_view name;     // as the racer is told of it
    std::string_view constant; // the run field Accept stores (in the first run)
    tuners::TunerWindow* (*makeWindow)(store::Database& db, QWidget* parent);
};

namespace kinds {
inline constexpr std::array<std::string_view, 13> kTsFields = {
    "pressuremb", "pressurehg", "tempc",  "tempf",   "wetbulbc", "wetbulbf", "run",
    "racedate",   "hcf",        "tsused", "quarter", "humidity", "dbname"};
inline constexpr std::array<std::string_view, 19> kPredFields = {
    "pressuremb", "pressurehg", "tempc",  "tempf",   "wetbulbc", "wetbulbf", "run",
    "racedate",   "hcf",        "predet", "quarter", "humidity", "dbname",   "tsratio",
    "predts",     "prevts",     "prevet", "prevhcf", "class"};
tuners::TunerWindow* makeThrottleStopTuner(store::Database& db, QWidget* parent);
tuners::TunerWindow* makePredictionTuner(store::Database& db, QWidget* parent);
} // namespace kinds

inline constexpr std::array<TunerKind, 2> kTunerKinds = {{
    {store::kTsTuner, kinds::kTsFields, 0, "Throttle Stop Tuner", "tscalcd",
     &kinds::makeThrottleStopTuner},
    {store::kPredTuner, kinds::kPredFields, 1, "ET Predictor Tuner", "predcalcd",
     &kinds::makePredictionTuner},
}};

// Every field an import fills is one the sheet hands over (or the source's name), so no
// field can come through empty because nobody provides it; every kind has its own menu
// entry.
constexpr bool importsAreProvided() {
    for (std::size_t i = 0; i < kTunerKinds.size(); ++i) {
        const TunerKind& k = kTunerKinds[i];
        if (k.menuEntry >= sheet::kTunerEntries.size())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kTunerKinds[j].menuEntry == k.menuEntry)
                return false;
        for (const auto f : k.fields)
            if (f != kSourceField && !sheet::isTunerField(f))
                return false;
    }
    return kTunerKinds.size() == sheet::kTunerEntries.size();
}
static_assert(importsAreProvided(),
              "a tuner imports only fields the sheet hands over, each from its own menu entry");

inline QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace app
