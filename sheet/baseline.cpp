// Baseline selection: the three option buttons, the previous-run copy and the
// run-number lookup.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/numbers.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "ui/messages.h"

#include <cmath>

namespace sheet {

void RunSheet::recordChoice(int which) {
    const auto flag = [](int i) { return kOptionFields[static_cast<std::size_t>(i)]; };
    if (baselineOptions_[which]->isChecked()) {
        for (int i = 0; i < 3; ++i)
            form_.set(flag(i), i == which ? QStringLiteral("1") : QStringLiteral("0"),
                      Origin::Rule);
    } else {
        form_.set(flag(which), QStringLiteral("0"), Origin::Rule);
    }
}

void RunSheet::optionDoubleClicked(int which) {
    QString before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = form_.value(kOptionFields[static_cast<std::size_t>(i)]);
    recordChoice(which);
    switch (which) {
    case 0:
        if (const QString refusal = previousRunBaseline(); refusal.isEmpty()) {
            setControlText(controlOf("oldrun"), QString());
        } else {
            // Refused: the buttons show the choice the sheet held before.
            for (int i = 0; i < 3; ++i)
                form_.set(kOptionFields[static_cast<std::size_t>(i)], before[i], Origin::Rule);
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
    const QStringList inputs = calculatedInputs_;
    const QString note = calculatedNote_;
    const bool ofRun = resultsOfRunShown_, typed = readingTyped_;
    showCurrent();
    calculatedInputs_ = inputs;
    calculatedNote_ = note;
    resultsOfRunShown_ = ofRun;
    readingTyped_ = typed;
    resultsInputChanged();
    // In ADD the copy stored the run being entered: the file holds one run more, and
    // Exit now keeps it, so the counter says so.
    if (session_.mode() == Mode::Add)
        updateCounterFromSet();
}

// Only a run being added or edited takes a baseline from another run: in VIEW and
// QUERY there is no run to write into, so nothing is copied and no run changes.
QString RunSheet::previousRunBaseline() {
    if (session_.mode() != Mode::Add && session_.mode() != Mode::Edit)
        return {};
    QString refusal;
    guard([&] {
        form_.flush();
        const auto baseline = session_.previousRunBaseline();
        if (baseline && !baseline->refusal.isEmpty()) {
            refusal = baseline->refusal; // nothing stored, nothing moved
            return;
        }
        showSameRunAfterCopy();
        if (baseline)
            writeBaseline(*baseline);
    });
    return refusal;
}

bool RunSheet::runNumberLookup(bool fromEnter) {
    if ((session_.mode() != Mode::Add && session_.mode() != Mode::Edit) || inLookup_)
        return true;
    inLookup_ = true;
    auto* oldrun = static_cast<QLineEdit*>(control(controlOf("oldrun")));
    const QString t = oldrun->text();
    const auto c =
        calc::roundToInt16(calc::readLenient(controlText(controlOf("run")).toStdString()));

    // The whole text must be a run number; anything else matches no run.
    std::optional<int> wanted;
    if (const auto v = calc::readStrict(t.toStdString());
        v && std::floor(*v) == *v && *v >= -32768 && *v <= 32767)
        wanted = static_cast<int>(*v);

    bool found = false;
    QString refusal;
    try {
        form_.flush();
        if (const auto baseline = session_.lookupRun(wanted, c);
            baseline && !baseline->refusal.isEmpty()) {
            refusal = baseline->refusal; // the run is a run, but no baseline
            found = true;
        } else if (baseline) {
            showSameRunAfterCopy();
            writeBaseline(*baseline);
            baselineOptions_[1]->setChecked(true);
            if (fromEnter) {
                form_.set(kOptionFields[0], QStringLiteral("0"), Origin::Rule);
                form_.set(kOptionFields[1], QStringLiteral("1"), Origin::Rule);
                form_.set(kOptionFields[2], QStringLiteral("0"), Origin::Rule);
            }
            setControlText(controlOf("oldrun"), t);
            found = true;
        }
    } catch (const store::Error&) {
        found = false;
    }
    refusedRun_ = refusal.isEmpty() ? std::nullopt : std::optional<QString>(t);
    if (!refusal.isEmpty()) {
        oldrun->setFocus(Qt::OtherFocusReason);
        ui::showMessage(this, refusal, ui::MessageIcon::Warning);
    } else if (!found) {
        try {
            session_.returnToRunNumber(c);
            showCurrent();
            if (session_.mode() == Mode::Add)
                updateCounterFromSet(); // the refresh stored the run being entered
        } catch (const store::Error&) {
        }
        oldrun->setFocus(Qt::OtherFocusReason);
        setControlText(controlOf("oldrun"), QString());
        ui::showMessage(this, QStringLiteral("You must enter a valid run number."),
                        ui::MessageIcon::Warning);
    }
    inLookup_ = false;
    return found && refusal.isEmpty();
}

} // namespace sheet
