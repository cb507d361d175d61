// The Throttle Stop Tuner (Form7): fits the Throttle Stop Ratio to the runs imported
// into `tstuner` and offers it for acceptance.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>

#include "tuners/fits.h"
#include "tuners/tunerwindow.h"

class QLineEdit;
class QPushButton;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace tuners {

class ThrottleStopTuner : public TunerWindow {
    Q_OBJECT
public:
    ThrottleStopTuner(store::Database& db, QWidget* parent = nullptr);

    // The window is back on the table's own order (chosen again from the File menu).
    bool sortedByFit() const { return sorted_; }
    void returnToTableOrder();
    void reopen() override { returnToTableOrder(); }

protected:
    void redrawChart(bool recordsChanged) override;
    QString acceptedText(float value) const override;

private:
    void calculate();
    // "Accept TS Ratio": the ratio in the box, when it is a number a Single holds.
    void acceptRatio();

    QLineEdit* index_ = nullptr;
    QLineEdit* ratiocalc_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool sorted_ = false;
    // The last fit that gave a ratio: the records it used and its line.
    struct Drawn {
        std::vector<std::int64_t> used;
        double et = 0.0, ts = 0.0, slope = 0.0;
    };
    std::optional<Drawn> drawn_;
    std::array<std::string, 3> chartFields() const override;
    // A record's point: standardised ET (to the mean HCF drawn) against TS setting used.
    std::optional<QPointF> pointOf(const ChartRecord& r) const;
    std::optional<double> meanHcf_;
    QScatterSeries* runs_ = nullptr;
    QScatterSeries* used_ = nullptr;
    QScatterSeries* shown_ = nullptr;
    QLineSeries* line_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
};

} // namespace tuners
