/*
 * Makes the tuner windows behind kTunerKinds' function pointers, so that code opening a tuner
 * needs only the base type.
 */
#include "app/tunerkinds.h"

#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

namespace app::kinds {

tuners::TunerWindow* makeThrottleStopTuner(store::Database& db, QWidget* parent) {
    return new tuners::ThrottleStopTuner(db, parent);
}

tuners::TunerWindow* makePredictionTuner(store::Database& db, QWidget* parent) {
    return new tuners::PredictionTuner(db, parent);
}

} // namespace app::kinds
