#include "app/tunerkinds.h"

#include "chartwindows/views.h"
#include "sheet/runsheet.h"

namespace app::kinds {

chartwindows::TunerView* makeThrottleStopTuner(const chartwindows::Windows& windows,
                                               store::Database& db, QWidget* parent) {
    return windows.throttleStopTuner(db, parent);
}

chartwindows::TunerView* makePredictionTuner(const chartwindows::Windows& windows,
                                             store::Database& db, QWidget* parent) {
    return windows.predictionTuner(db, parent);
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
