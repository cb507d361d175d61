// Entry rules of the weather and baseline fields (Enter converts, leaving a field keeps
// it in range) and the Calculate button, wired to the widgets.
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/performance.h"
#include "calc/weather.h"
#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "ui/messages.h"

namespace sheet {

namespace {

bool isEnterKey(const QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus moving to another control of the window, not a message box or another window
// taking it for a while.
bool racerLeft(const QEvent* e) {
    if (e->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

void RunSheet::installEntryRules() {
    for (const auto& c : kSheetControls)
        if (c.entryRule)
            controls_.value(QString::fromLatin1(c.control.data(), qsizetype(c.control.size())))
                ->installEventFilter(this);
    controls_.value(QStringLiteral("oldrun"))->installEventFilter(this);
    laneBox_->installEventFilter(this);
    laneBox_->lineEdit()->installEventFilter(this);
    for (auto* option : baselineOptions_)
        option->installEventFilter(this);
}

bool RunSheet::eventFilter(QObject* watched, QEvent* event) {
    if (swallowDoubleClick(watched, event))
        return true;
    const QString name = watched->objectName();
    if (calc::isWeatherField(name.toStdString())) {
        if (isEnterKey(event))
            return enterPressed(name);
        if (racerLeft(event))
            focusLeft(name);
        return false;
    }
    if (name == QLatin1String("oldrun")) {
        if (isEnterKey(event)) {
            runNumberLookup(true);
            return false; // the key goes on to the box
        }
        if (racerLeft(event) && baselineOptions_[1]->isChecked())
            runNumberLookup(false);
        return false;
    }
    if (watched == laneBox_ || watched == laneBox_->lineEdit()) {
        if (racerLeft(event))
            laneChosen();
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched == baselineOptions_[i] && event->type() == QEvent::MouseButtonDblClick) {
            baselineOptions_[i]->setChecked(true);
            optionDoubleClicked(i);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
calc::WeatherTexts readWeather(const std::function<QString(const QString&)>& text) {
    calc::WeatherTexts t;
    for (const auto& c : kSheetControls)
        if (c.entryRule)
            *t.field(c.control) =
                text(QString::fromLatin1(c.control.data(), qsizetype(c.control.size())))
                    .toStdString();
    return t;
}
} // namespace

bool RunSheet::enterPressed(const QString& name) {
    auto t = readWeather([this](const QString& n) { return controlText(n); });
    for (const auto& changed : calc::onEnter(name.toStdString(), t))
        setControlText(QString::fromStdString(changed), QString::fromStdString(*t.field(changed)));
    return true; // Enter is consumed in every one of these fields
}

void RunSheet::focusLeft(const QString& name) {
    auto t = readWeather([this](const QString& n) { return controlText(n); });
    for (const auto& changed : calc::onLeave(name.toStdString(), t))
        setControlText(QString::fromStdString(changed), QString::fromStdString(*t.field(changed)));
}

void RunSheet::calculate() {
    calc::CalcInputs in;
    in.pressmb = controlText(QStringLiteral("pressmb")).toStdString();
    in.tempc = controlText(QStringLiteral("tempc")).toStdString();
    in.humid = controlText(QStringLiteral("humid")).toStdString();
    in.prevhcf = controlText(QStringLiteral("prevhcf")).toStdString();
    in.prevet = controlText(QStringLiteral("prevet")).toStdString();
    in.prevts = controlText(QStringLiteral("prevts")).toStdString();
    in.classIndex = controlText(QStringLiteral("class")).toStdString();
    in.tsratio = controlText(QStringLiteral("tsratio")).toStdString();
    in.k = session_.predExponent();
    const auto result = calc::calculate(in);
    if (!result.ok()) {
        // Figures of earlier readings never stand beside results they did not give.
        airPanel_->clear();
        // The fields keep their texts; the racer learns why nothing changed.
        ui::showMessage(
            this,
            QString::fromUtf8(calc::calcErrorMessage(result.error).data(),
                              static_cast<int>(calc::calcErrorMessage(result.error).size())),
            ui::MessageIcon::Warning);
        return;
    }
    for (const auto& w : result.writes)
        setControlText(QString::fromStdString(w.field), QString::fromStdString(w.text));
    airPanel_->showFigures(calc::airFigures(in));
    emit calculated(controlText(QStringLiteral("predts")), controlText(QStringLiteral("tsratio")));
}

} // namespace sheet
