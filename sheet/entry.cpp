// Entry rules of the weather and baseline fields (Enter converts, leaving a field keeps
// it in range), wired to the widgets; Calculate is in results.cpp.
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/weather.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"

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
        if (!c.calcKey.empty())
            control(c.control)->installEventFilter(this);
    control(controlOf("oldrun"))->installEventFilter(this);
    laneBox_->installEventFilter(this);
    laneBox_->lineEdit()->installEventFilter(this);
    for (auto* option : baselineOptions_)
        option->installEventFilter(this);
}

bool RunSheet::eventFilter(QObject* watched, QEvent* event) {
    if (swallowDoubleClick(watched, event))
        return true;
    const std::string name = watched->objectName().toStdString();
    if (const SheetControl* c = sheetControl(name);
        c && c->control == name && calc::isWeatherField(c->calcKey)) {
        if (isEnterKey(event))
            return enterPressed(c->calcKey);
        if (racerLeft(event))
            focusLeft(c->calcKey);
        return false;
    }
    if (name == controlOf("oldrun")) {
        if (isEnterKey(event)) {
            runNumberLookup(true);
            return false; // the key goes on to the box
        }
        // A run refused as a baseline is not looked up again as the cursor goes: the
        // racer was told, and may go on to another choice or type another number.
        if (racerLeft(event) && baselineOptions_[1]->isChecked() &&
            static_cast<QLineEdit*>(watched)->text() != refusedRun_)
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

// The weather calculator names the entry-rule fields in its own words (the calcKey
// column): the texts go to it under those and its writes come back to the controls
// through the same column.
calc::WeatherTexts RunSheet::readWeather() const {
    calc::WeatherTexts t;
    for (const auto& c : kSheetControls)
        if (!c.calcKey.empty())
            *t.field(c.calcKey) = controlText(c.control).toStdString();
    return t;
}

void RunSheet::writeWeather(const std::vector<std::string>& changed, const calc::WeatherTexts& t) {
    for (const auto& key : changed)
        if (const SheetControl* c = controlForCalcKey(key))
            setControlText(c->control, QString::fromStdString(*t.field(key)));
}

bool RunSheet::enterPressed(std::string_view key) {
    auto t = readWeather();
    writeWeather(entry_.enter(key, t).written, t);
    return true; // Enter is consumed in every one of these fields
}

// Calculate, Save and the navigator keys do not take the cursor out of its box (a click
// leaves the focus where it was, their keys work from inside a box): what leaving the
// box would do is done first, so they never work from a reading the racer has just
// replaced in the box's twin, nor from a baseline the run number typed would replace.
// False when the run number typed gave no baseline.
bool RunSheet::finishEntryInFocus() {
    const QWidget* f = focusWidget();
    if (!f)
        return true;
    const std::string name = f->objectName().toStdString();
    if (const SheetControl* c = sheetControl(name);
        c && c->control == name && calc::isWeatherField(c->calcKey)) {
        focusLeft(c->calcKey);
        return true;
    }
    if (name == controlOf("oldrun") && baselineOptions_[1]->isChecked() &&
        static_cast<const QLineEdit*>(f)->text() != refusedRun_)
        return runNumberLookup(false);
    return true;
}

void RunSheet::focusLeft(std::string_view key) {
    auto t = readWeather();
    const auto outcome = entry_.leave(key, t);
    writeWeather(outcome.written, t);
    if (outcome.note)
        showRangeNote(*outcome.note);
}

} // namespace sheet
