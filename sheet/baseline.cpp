// Baseline selection in the window: the three option buttons, the previous-run copy
// and the run-number lookup as the form and the session decide them (formrules); the
// window shows the run again, puts the cursor where the rule says and tells the racer.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "sheet/fields.h"
#include "sheet/formrules.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::optionDoubleClicked(int which) {
    OptionOutcome out;
    const bool done = guard([&] {
        out = doubleClickOption(form_, session_, which, baselineOptions_[which]->isChecked());
    });
    if (!done)
        return;
    switch (out.step.kind) {
    case BaselineStep::Kind::Copied:
        showSameRunAfterCopy();
        break;
    case BaselineStep::Kind::Refused:
        optionsFollowFlags(); // the choice the sheet held before
        ui::showMessage(this, out.step.message, ui::MessageIcon::Warning);
        break;
    default:
        break;
    }
    if (!out.focus.empty())
        control(controlForField(out.focus)->control)->setFocus(Qt::OtherFocusReason);
}

// The copy showed the run being entered again; it is the same run, so results worked
// out before the copy stay what they are, and the baseline it brings marks them.
void RunSheet::showSameRunAfterCopy() {
    const ResultsState results = results_;
    showCurrent(false);
    results_ = results;
    resultsInputChanged();
    // In ADD the copy stored the run being entered: the file holds one run more, and
    // Exit now keeps it, so the counter says so.
    if (session_.mode() == Mode::Add)
        updateCounterFromSet();
}

bool RunSheet::runNumberLookup(bool fromEnter) {
    if ((session_.mode() != Mode::Add && session_.mode() != Mode::Edit) || !runNumberBox_.begin())
        return true;
    auto* oldrun = static_cast<QLineEdit*>(control(controlOf("oldrun")));
    const QString typed = form_.value(fieldOf("oldrun"));
    const BaselineStep step = lookupRunBaseline(form_, session_, fromEnter);
    switch (step.kind) {
    case BaselineStep::Kind::Copied:
        showSameRunAfterCopy();
        baselineOptions_[1]->setChecked(true);
        break;
    case BaselineStep::Kind::Refused:
        oldrun->setFocus(Qt::OtherFocusReason);
        ui::showMessage(this, step.message, ui::MessageIcon::Warning);
        break;
    case BaselineStep::Kind::NotFound:
        if (step.back) {
            showCurrent(false);
            if (session_.mode() == Mode::Add)
                updateCounterFromSet(); // the refresh stored the run being entered
        }
        oldrun->setFocus(Qt::OtherFocusReason);
        ui::showMessage(this, step.message, ui::MessageIcon::Warning);
        break;
    case BaselineStep::Kind::NoRun:
        break;
    }
    runNumberBox_.lookedUp(step, typed);
    return step.kind == BaselineStep::Kind::Copied;
}

} // namespace sheet
