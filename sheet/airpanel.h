// The "Air" panel: the air figures of the run shown or of the last Calculate (vapour
// pressure, dew point, grains, density, density ratio, SAE J1349 and STD correction
// factors), rounded for reading, each with its unit and a tooltip naming its standard
// and carrying the full 4-decimal text; greyed once the readings move away from them.
// It can be folded away; the fold is kept between starts.
#pragma once

#include "calc/air.h"
#include "sheet/airreadings.h"

#include <QGroupBox>
#include <QString>

#include <array>

class QLabel;
class QToolButton;
class QWidget;

namespace sheet {

class AirPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit AirPanel(QWidget* parent = nullptr);

    // Shows the figures; an empty figure (no value for the readings) shows empty.
    void showFigures(const calc::AirFigures& figures);
    // The same from the texts of `pressmb`, `tempc` and `humid`, read as Calculate
    // reads them.
    void showReadings(const QString& pressmb, const QString& tempc, const QString& humid);
    // Empties every figure (the results they belong to were cleared).
    void clear();
    // Shows the figures as airReadings() gives them, none of them out of date.
    void showAir(const AirReadings& readings);
    const AirReadings& shown() const { return shown_; }
    // Greys the figures shown: the readings moved away from them since. They stay until
    // Calculate, as the results do, so that the racer sees what the last one worked with.
    void markOutOfDate(bool on);

    bool isFolded() const { return folded_; }
    // Folds the figures away or shows them again, and remembers it for the next start.
    void setFolded(bool folded);

    // Folds the figures away while the sheet has no room for them, without changing
    // the racer's choice; once the racer uses the fold button, the choice is theirs.
    void squeeze(bool on);
    bool isSqueezed() const { return squeezed_; }
    // The height the figures take when shown.
    int figuresHeight() const;

    // Where the fold is kept in the application's settings.
    static QString foldedSettingsKey();

signals:
    void foldedChanged(bool folded);

private:
    void applyFolded();

    std::array<QLabel*, calc::AirFigures::count> values_{};
    AirReadings shown_;
    QWidget* body_ = nullptr;
    QToolButton* fold_ = nullptr;
    bool folded_ = false;
    bool squeezed_ = false;
    bool chosen_ = false; // the racer used the fold button since the start
};

} // namespace sheet
