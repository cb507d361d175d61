// The keys and the focus of the weather and baseline boxes: Enter and leaving a box run
// the form's entry rules (Enter converts, leaving a box keeps it in range), and the
// window shows what they say; Calculate is in results.cpp.
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/weather.h"
#include "sheet/entrykeys.h"
#include "sheet/fields.h"
#include "sheet/runfields.h"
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

// The box showing a field with entry rules of its own; nullptr for any other.
const SheetControl* entryBox(std::string_view name) {
    const SheetControl* c = sheetControl(name);
    return c && c->control == name && hasEntryRules(c->field) ? c : nullptr;
}
} // namespace

EntryKeys::EntryKeys(RunSheet& sheet) : QObject(&sheet), s_(sheet) {
    for (const auto& c : kSheetControls)
        if (hasEntryRules(c.field))
            s_.control(c.control)->installEventFilter(this);
    s_.control(controlOf("oldrun"))->installEventFilter(this);
    s_.laneBox_->installEventFilter(this);
    s_.laneBox_->lineEdit()->installEventFilter(this);
    for (auto* option : s_.baselineOptions_)
        option->installEventFilter(this);
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* event) {
    const std::string name = watched->objectName().toStdString();
    if (const SheetControl* c = entryBox(name)) {
        if (isEnterKey(event)) {
            s_.form_.enter(c->field);
            return true; // Enter is consumed in every one of these boxes
        }
        if (racerLeft(event))
            s_.leaveBox(c->field);
        return false;
    }
    if (name == controlOf("oldrun")) {
        if (isEnterKey(event)) {
            s_.runNumberLookup(true);
            return false; // the key goes on to the box
        }
        // A run refused as a baseline is not looked up again as the cursor goes: the
        // racer was told, and may go on to another choice or type another number.
        if (racerLeft(event) && s_.baselineOptions_[1]->isChecked() &&
            static_cast<QLineEdit*>(watched)->text() != s_.refusedRun_)
            s_.runNumberLookup(false);
        return false;
    }
    if (watched == s_.laneBox_ || watched == s_.laneBox_->lineEdit()) {
        if (racerLeft(event))
            s_.binder_.takeLane();
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched == s_.baselineOptions_[i] && event->type() == QEvent::MouseButtonDblClick) {
            s_.baselineOptions_[i]->setChecked(true);
            s_.optionDoubleClicked(i);
            return true;
        }
    }
    return false;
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
    if (const SheetControl* c = entryBox(name)) {
        leaveBox(c->field);
        return true;
    }
    if (name == controlOf("oldrun") && baselineOptions_[1]->isChecked() &&
        static_cast<const QLineEdit*>(f)->text() != refusedRun_)
        return runNumberLookup(false);
    return true;
}

void RunSheet::leaveBox(std::string_view field) {
    const EntryChange change = form_.leave(field);
    if (!change.note.isEmpty())
        showRangeNote(change.note.toStdString());
}

} // namespace sheet
