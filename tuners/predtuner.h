// The ET Prediction Tuner (Form8): fits the ET-prediction exponent to the runs imported
// into `predtuner`, shows each run's revised prediction and offers the exponent for
// acceptance.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointF>

#include "tuners/tunerwindow.h"

class QFrame;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QValueAxis;

namespace tuners {

class PredictionTuner : public TunerWindow {
    Q_OBJECT
public:
    PredictionTuner(store::Database& db, QWidget* parent = nullptr);

    // The exponent of the last calculation that got that far; shown once it succeeded.
    std::optional<float> pendingExponent() const { return pending_; }

protected:
    void redrawChart(bool recordsChanged) override;
    QString acceptedText(float value) const override;

private:
    void calculate();
    void showResults();

    std::optional<float> pending_;
    std::array<std::string, 3> chartFields() const override;
    QPushButton* accept_ = nullptr;
    QLabel* exponent_ = nullptr; // the exponent Accept would store
    QFrame* resultsbox_ = nullptr;
    std::vector<QWidget*> results_; // the four values and their captions
    QScatterSeries* original_ = nullptr;
    QScatterSeries* revised_ = nullptr;
    QScatterSeries* shown_ = nullptr;
    QLineSeries* perfect_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
};

} // namespace tuners
