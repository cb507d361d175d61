// The ET Prediction Tuner (Form8): fits the ET-prediction exponent to the runs imported
// into `predtuner`, shows each run's revised prediction and offers the exponent for
// acceptance.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointF>

#include "store/recordrows.h"
#include "tuners/fits.h"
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

    std::vector<std::string> handedFields() const override;
    void aboutToImport() override;
    void handOver(std::int64_t id,
                  const std::vector<std::optional<std::string_view>>& texts) override;
    void handedOver(bool kept) override;
    void forgetHanded() override;

private:
    void calculate();
    void showResults();
    // The fit's texts of the records in the data control's order, from those kept where
    // every record is known, else read from the file (and kept).
    const std::vector<PredRecord>& fitRecords();

    // The file as it was when the kept texts last matched it (none: they may not).
    std::optional<store::RecordRows::FileStamp> keptStamp();
    void stampKept();

    // The fit's texts of records stored, by ascending rowid, kept between Calculates
    // while nothing else writes to the file (the window writes only the fit's results
    // to them); the records an import adds come with it.
    std::optional<store::RecordRows::FileStamp> keptAt_;
    bool keptBeforeImport_ = false;
    std::vector<std::int64_t> keptIds_;
    std::vector<PredRecord> kept_;
    std::vector<std::int64_t> handedIds_;
    std::vector<PredRecord> handed_;
    std::vector<PredRecord> inOrder_; // the kept ones in another order than stored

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
