#include "app/tunerkinds.h"

#include "sheet/runsheet.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

namespace app::kinds {

tuners::TunerWindow* makeThrottleStopTuner(store::Database& db, QWidget* parent) {
    return new tuners::ThrottleStopTuner(db, parent);
}

tuners::TunerWindow* makePredictionTuner(store::Database& db, QWidget* parent) {
    return new tuners::PredictionTuner(db, parent);
}

// The ratio pre-fills the TS ratio of the next new run.
void takeTsRatio(sheet::RunSheet& sheet, float value) {
    sheet.setTuningConstants(value, sheet.predExponentConstant());
}

// The next Calculate predicts with the exponent.
void takePredExponent(sheet::RunSheet& sheet, float value) {
    sheet.setTuningConstants(sheet.tsRatioConstant(), value);
}

} // namespace app::kinds
