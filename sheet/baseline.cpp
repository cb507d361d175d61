// Baseline selection: the three option buttons, the previous-run copy and the
// run-number lookup.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "sheet/baselinechoice.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "ui/messages.h"

namespace sheet {

OptionFlags RunSheet::optionFlags() const {
    OptionFlags flags;
    for (std::size_t i = 0; i < 3; ++i)
        flags[i] = controlText(kOptionFlags[i]);
    return flags;
}

void RunSheet::setOptionFlags(const OptionFlags& flags) {
    for (std::size_t i = 0; i < 3; ++i)
        setControlText(kOptionFlags[i], flags[i]);
}

void RunSheet::optionDoubleClicked(int which) {
    const OptionFlags before = optionFlags();
    setOptionFlags(recordChoice(before, which, baselineOptions_[which]->isChecked()));
    switch (which) {
    case 0:
        if (const QString refusal = previousRunBaseline(); refusal.isEmpty()) {
            setControlText(controlOf("oldrun"), QString());
        } else {
            // Refused: the buttons show the choice the sheet held before.
            setOptionFlags(before);
            optionsFollowFlags();
            ui::showMessage(this, refusal, ui::MessageIcon::Warning);
        }
        break;
    case 1:
        control(controlOf("oldrun"))->setFocus(Qt::OtherFocusReason);
        break;
    default:
        if (baselineOptions_[2]->isChecked())
            control(controlOf("prevhcf"))->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void RunSheet::writeBaseline(const Session::Baseline& baseline) {
    setControlText(controlOf("prevhcf"), baseline.hcf);
    setControlText(controlOf("prevet"), baseline.quarter);
    setControlText(controlOf("prevts"), baseline.tsused);
}

// The copy shows the run being entered again; it is the same run, so results worked
// out before the copy stay what they are, and the baseline it brings marks them.
void RunSheet::showSameRunAfterCopy() {
    const ResultsState results = results_;
    showCurrent();
    results_ = results;
    resultsInputChanged();
    // In ADD the copy stored the run being entered: the file holds one run more, and
    // Exit now keeps it, so the counter says so.
    if (session_.mode() == Mode::Add)
        updateCounterFromSet();
}

QString RunSheet::previousRunBaseline() {
    QString refusal;
    guard([&] {
        const BaselineStep step = sheet::previousRunBaseline(session_, [this] { flushControls(); });
        if (step.kind == BaselineStep::Kind::Refused) {
            refusal = step.message;
        } else if (step.kind == BaselineStep::Kind::Copied) {
            showSameRunAfterCopy();
            writeBaseline(step.baseline);
        }
    });
    return refusal;
}

bool RunSheet::runNumberLookup(bool fromEnter) {
    if ((session_.mode() != Mode::Add && session_.mode() != Mode::Edit) || inLookup_)
        return true;
    inLookup_ = true;
    auto* oldrun = static_cast<QLineEdit*>(control(controlOf("oldrun")));
    const QString t = oldrun->text();
    const BaselineStep step = lookupRunBaseline(
        session_, [this] { flushControls(); }, t, controlText(controlOf("run")));
    refusedRun_ =
        step.kind == BaselineStep::Kind::Refused ? std::optional<QString>(t) : std::nullopt;
    switch (step.kind) {
    case BaselineStep::Kind::Copied:
        showSameRunAfterCopy();
        writeBaseline(step.baseline);
        baselineOptions_[1]->setChecked(true);
        if (fromEnter)
            setOptionFlags(runNumberFlags());
        setControlText(controlOf("oldrun"), t);
        break;
    case BaselineStep::Kind::Refused:
        oldrun->setFocus(Qt::OtherFocusReason);
        ui::showMessage(this, step.message, ui::MessageIcon::Warning);
        break;
    case BaselineStep::Kind::NotFound:
        if (step.back) {
            showCurrent();
            if (session_.mode() == Mode::Add)
                updateCounterFromSet(); // the refresh stored the run being entered
        }
        oldrun->setFocus(Qt::OtherFocusReason);
        setControlText(controlOf("oldrun"), QString());
        ui::showMessage(this, step.message, ui::MessageIcon::Warning);
        break;
    case BaselineStep::Kind::NoRun:
        break;
    }
    inLookup_ = false;
    return step.kind == BaselineStep::Kind::Copied;
}

} // namespace sheet
