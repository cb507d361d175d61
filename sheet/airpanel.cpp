#include "sheet/airpanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>

#include <string>

namespace sheet {

namespace {

struct Figure {
    const char* objectName;
    const char* caption;
    const char* unit; // as the tooltip writes it too; empty for a pure number
    int decimals;     // shown rounded to these; the tooltip keeps all four
    const char* standard;
};

// In the order of calc::airFigureNames.
const Figure figures[calc::AirFigures::count] = {
    {"airvapour", "Vapour pressure", "mbar", 2,
     "Pressure of the water in the air: the Magnus-Tetens saturation pressure over water "
     "times the relative humidity, as Calculate works it out."},
    {"airdewc", "Dew point", "Deg C", 1,
     "Temperature at which this air would be saturated: the Magnus-Tetens formula turned "
     "round."},
    {"airdewf", "Dew point", "Deg F", 1,
     "Temperature at which this air would be saturated: the Magnus-Tetens formula turned "
     "round."},
    {"airgrains", "Water", "gr/lb", 0,
     "Grains of water per pound of dry air (7000 grains to the pound): the psychrometric "
     "mixing ratio (ASHRAE), 7000 x 0.62198 x e / (P - e)."},
    {"airdensity", "Air density", "kg/m\u00b3", 3,
     "Density of the moist air by the ideal gas law, as Calculate works it out."},
    {"airratio", "Density ratio", "", 3,
     "Air density over the ISA (ISO 2533) sea-level density of 1.225 kg/m\u00b3."},
    {"aircfsae", "SAE factor", "", 3,
     "Correction factor by SAE J1349 (1990), to 990 mbar of dry air and 25 \u00b0C."},
    {"aircfstd", "STD factor", "", 3,
     "\"STD\" correction factor by SAE J607, to 29.92 inHg (1013.25 mbar) of dry air and "
     "60 \u00b0F."},
};

QString tipFor(const Figure& f, const QString& full) {
    QString tip = QString::fromUtf8(f.caption);
    if (!full.isEmpty()) {
        tip += QStringLiteral(": ") + full;
        if (*f.unit)
            tip += QLatin1Char(' ') + QString::fromUtf8(f.unit);
    }
    return tip + QLatin1Char('\n') + QString::fromUtf8(f.standard);
}

} // namespace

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
    for (int i = 0; i < int(calc::AirFigures::count); ++i) {
        const Figure& f = figures[i];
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
    connect(fold_, &QToolButton::toggled, this, [this](bool on) {
        chosen_ = true;
        squeezed_ = false;
        setFolded(on);
    });

    outer->addWidget(body_, 1);
    outer->addWidget(fold_, 0, Qt::AlignTop | Qt::AlignRight);

    folded_ = QSettings().value(foldedSettingsKey(), false).toBool();
    applyFolded();
    clear();
}

QString AirPanel::foldedSettingsKey() {
    return QStringLiteral("AirPanel/folded");
}

void AirPanel::showFigures(const calc::AirFigures& air) {
    std::array<QString, calc::AirFigures::count> texts;
    const auto full = air.texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::fromUtf8(full[i].data(), qsizetype(full[i].size()));
    showTexts(texts);
}

void AirPanel::showReadings(const QString& pressmb, const QString& tempc, const QString& humid) {
    showFigures(calc::airFigures(pressmb.toStdString(), tempc.toStdString(), humid.toStdString()));
}

void AirPanel::clear() {
    showTexts({});
}

void AirPanel::showTexts(const std::array<QString, calc::AirFigures::count>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Figure& f = figures[i];
        QLabel* value = values_[i];
        const std::string shown = calc::airReadingText(texts[i].toStdString(), f.decimals);
        value->setText(QString::fromStdString(shown));
        value->setToolTip(tipFor(f, texts[i]));
        value->setAccessibleDescription(texts[i]);
    }
}

void AirPanel::setFolded(bool folded) {
    if (folded != folded_) {
        folded_ = folded;
        QSettings().setValue(foldedSettingsKey(), folded_);
        applyFolded();
        emit foldedChanged(folded_);
    } else {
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
    const QSignalBlocker block(fold_);
    fold_->setChecked(folded);
    fold_->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    const QString tip = folded ? QStringLiteral("Show the air figures")
                               : QStringLiteral("Fold the air figures away");
    fold_->setToolTip(tip);
    fold_->setAccessibleName(tip);
}

} // namespace sheet
