// The ET Prediction Tuner (Form8): fits the ET-prediction exponent to the runs imported
// into `predtuner`, shows each run's revised prediction and offers the exponent for
// acceptance.
#pragma once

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
    // What the chart shows of each record (quarter, predet, newpredet texts), known
    // from the calculation that just wrote them: the chart takes it instead of reading.
    std::optional<std::vector<std::vector<std::optional<std::string>>>> fresh_;
    // Per position of the data control: the original and the revised prediction.
    std::vector<std::pair<std::optional<QPointF>, std::optional<QPointF>>> points_;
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
