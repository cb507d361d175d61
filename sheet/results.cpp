// What the sheet says about Calculate's results: a note under them, a grey face when
// the readings changed since, a red mark on a prediction no car can run; the air of the
// readings on the sheet; and Save's question before a slip figure that is no number.
#include <QLabel>
#include <QLineEdit>

#include "calc/sheetcalc.h"
#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/formrules.h"
#include "sheet/runsheet.h"
#include "ui/marks.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::installResults() {
    // Any input of Calculate changed: its results may no longer fit.
    for (const auto& c : kSheetControls)
        if (hasEntryRules(c.field))
            if (auto* e = qobject_cast<QLineEdit*>(control(c.control))) {
                connect(e, &QLineEdit::textChanged, this, [this] { resultsInputChanged(); });
                connect(e, &QLineEdit::textEdited, this, [this] {
                    results_.readingTyped();
                    resultsInputChanged();
                });
            }
    connect(this, &RunSheet::modeChanged, this, [this] { clearResultMarks(); });
}

void RunSheet::setResultsNote(const QString& text) {
    if (!resultsNote_)
        return;
    resultsNote_->setText(text);
    resultsNote_->setToolTip(text);
    resultsNote_->setVisible(!text.isEmpty());
}

// A run shown, a mode changed: what was said of the last Calculate no longer stands.
void RunSheet::clearResultMarks() {
    for (const auto r : kResultFields)
        ui::markOutOfDate(control(r), false);
    ui::markOutOfDate(predtshint_, false);
    setResultsNote(QString());
    resultsShown(results_, form_);
}

// A stored prediction no car can run is marked where it is shown, too.
void RunSheet::markUnrunnableResults() {
    ui::markUnrunnable(control(controlOf("predet")), unrunnableEt(form_.value(fieldOf("predet"))));
    ui::markUnrunnable(control(controlOf("predts")), unrunnableTs(form_.value(fieldOf("predts"))));
}

void RunSheet::resultsInputChanged() {
    if (form_.loading())
        return;
    airPanel_->markOutOfDate(airOutOfDate(airPanel_->shown(), form_));
    const auto look = resultsLook(results_, form_);
    if (!look)
        return;
    for (const auto r : kResultFields)
        ui::markOutOfDate(control(r), look->outOfDate(r));
    // The report card's hint beside the setting was worked out from the same results.
    ui::markOutOfDate(predtshint_, look->stale && !predtshint_->text().isEmpty());
    setResultsNote(look->note);
}

void RunSheet::showAirOfReadings() {
    airPanel_->showAir(airOfReadings(form_));
}

void RunSheet::calculate() {
    if (!finishEntryInFocus())
        return;
    // Its own writes are no change of the readings: they are not compared until it is
    // done.
    const ResultsState before = results_;
    results_ = {};
    const Calculation result = session_.calculate(form_);
    if (!result.done()) {
        // The fields keep their texts; the racer learns why nothing changed.
        results_ = before;
        showAirOfReadings();
        ui::showMessage(this, result.refusal, ui::MessageIcon::Warning);
        return;
    }
    markUnrunnableResults();
    // Without a TS ratio the setting shown stays as it was (the TS setting of another
    // Calculate, or of the run as stored): it did not come of these readings.
    resultsCalculated(results_, form_, result);
    const auto look = resultsLook(results_, form_);
    for (const auto r : kResultFields)
        ui::markOutOfDate(control(r), look->outOfDate(r));
    ui::markOutOfDate(predtshint_, false);
    setResultsNote(look->note);
    showAirOfReadings();
    emit calculated({controlText(controlOf("predet")), controlText(controlOf("predts")),
                     controlText(controlOf("prevts")), controlText(controlOf("tsused")),
                     controlText(controlOf("tsratio"))});
}

bool RunSheet::slipFiguresMaySave(bool typedOnly) {
    const auto ask = slipQuestion(form_, typedOnly);
    if (!ask || ui::askQuestion(this, ask->question) == ui::Answer::Yes)
        return true;
    control(controlForField(ask->field)->control)->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace sheet
