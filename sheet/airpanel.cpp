/*
 * Builds a group box with one row for each air figure and a button that folds the rows away.
 * Figures come in as calculated values or as reading texts; both ways, like clearing, end in
 * showAir, which fills the labels and takes the out-of-date mark off. Whether the rows are seen
 * depends on two flags, the stored choice and a temporary squeeze. applyFolded turns the two into
 * what is shown, so it must run after either of them changes.
 */
#include "sheet/airpanel.h"

#include "ui/marks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>

namespace sheet {

AirPanel::AirPanel(QWidget* parent) : QGroupBox(QStringLiteral("Air"), parent) {
    setObjectName(QStringLiteral("airpanel"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 2, 2, 4);
    outer->setSpacing(2);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("airbody"));
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(6);
    // Row i, kAirFigures[i] and values_[i] belong together: showAir relies on it when it puts
    // reading i into label i.
    for (int i = 0; i < int(calc::AirFigures::count); ++i) {
        const AirFigure& f = kAirFigures[std::size_t(i)];
        auto* caption = new QLabel(QString::fromUtf8(f.caption));
        auto* value = new QLabel;
        value->setObjectName(QString::fromLatin1(f.objectName));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Wide enough for the widest figure the entry ranges give, so the panel
        // keeps its width from one Calculate to the next.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000.00")));
        value->setAccessibleName(
            QString::fromUtf8(f.caption) +
            (*f.unit ? QLatin1Char(' ') + QString::fromUtf8(f.unit) : QString()));
        caption->setBuddy(value);
        auto* unit = new QLabel(QString::fromUtf8(f.unit));
        grid->addWidget(caption, i, 0);
        grid->addWidget(value, i, 1);
        grid->addWidget(unit, i, 2);
        values_[std::size_t(i)] = value;
    }
    grid->setColumnStretch(0, 1);

    fold_ = new QToolButton;
    fold_->setObjectName(QStringLiteral("airfold"));
    fold_->setAutoRaise(true);
    fold_->setCheckable(true);
    // Off the sheet's keyboard flow: Tab and Enter keep going from box to box.
    fold_->setFocusPolicy(Qt::NoFocus);
    // applyFolded blocks this signal for its own changes, so it stands for a press of the button.
    // squeezed_ is cleared before setFolded so that the rows can show again, and once chosen_ is
    // set squeeze does nothing.
    connect(fold_, &QToolButton::toggled, this, [this](bool on) {
        chosen_ = true;
        squeezed_ = false;
        setFolded(on);
    });

    outer->addWidget(body_, 1);
    outer->addWidget(fold_, 0, Qt::AlignTop | Qt::AlignRight);

    // Set directly, not through setFolded, so that building the panel neither writes the setting
    // nor emits foldedChanged.
    folded_ = QSettings().value(foldedSettingsKey(), false).toBool();
    applyFolded();
    clear();
}

QString AirPanel::foldedSettingsKey() {
    return QStringLiteral("AirPanel/folded");
}

void AirPanel::showFigures(const calc::AirFigures& air) {
    showAir(airReadings(air));
}

void AirPanel::showReadings(const QString& pressmb, const QString& tempc, const QString& humid) {
    showFigures(calc::airFigures(pressmb.toStdString(), tempc.toStdString(), humid.toStdString()));
}

void AirPanel::clear() {
    showAir(noAirReadings());
}

void AirPanel::showAir(const AirReadings& readings) {
    shown_ = readings;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        QLabel* value = values_[i];
        value->setText(readings[i].shown);
        value->setToolTip(readings[i].tip);
        value->setAccessibleDescription(readings[i].full);
    }
    markOutOfDate(false);
}

void AirPanel::markOutOfDate(bool on) {
    for (QLabel* value : values_)
        ui::markOutOfDate(value, on);
}

void AirPanel::setFolded(bool folded) {
    if (folded != folded_) {
        folded_ = folded;
        QSettings().setValue(foldedSettingsKey(), folded_);
        applyFolded();
        emit foldedChanged(folded_);
    } else {
        // The choice can stay the same while the view must change: with folded_ false and
        // squeezed_ true, a press sends false, squeezed_ is cleared, and this call brings the rows
        // back.
        applyFolded();
    }
}

int AirPanel::figuresHeight() const {
    return body_->sizeHint().height();
}

void AirPanel::squeeze(bool on) {
    if (chosen_ || on == squeezed_)
        return;
    squeezed_ = on;
    applyFolded();
}

void AirPanel::applyFolded() {
    const bool folded = folded_ || squeezed_;
    body_->setVisible(!folded);
    // Without the blocker setChecked would emit toggled, and a mere squeeze would be stored as the
    // racer's choice.
    const QSignalBlocker block(fold_);
    fold_->setChecked(folded);
    fold_->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    const QString tip = folded ? QStringLiteral("Show the air figures")
                               : QStringLiteral("Fold the air figures away");
    fold_->setToolTip(tip);
    fold_->setAccessibleName(tip);
}

} // namespace sheet
