// Captions the windows share.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A caption with a second, smaller line under it (a note, or a hint set later); the
// smaller line is styled by its "small" property.
QWidget* captionOver(const QString& text, QLabel* below);

// "Predicted ET" over "(at baseline TS setting)", as the run sheet and the ET
// Prediction Tuner both show it.
QWidget* predictedEtCaption();

} // namespace ui
