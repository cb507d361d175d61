// What the sheet says about Calculate's results: a note under them, a grey face when
// the readings changed since, a red mark on a prediction no car can run; the air of the
// readings on the sheet; and Save's question before a slip figure that is no number.
#include <algorithm>

#include <QLabel>
#include <QLineEdit>

#include "calc/air.h"
#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "calc/sheetcalc.h"
#include "calc/weather.h"
#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "ui/marks.h"
#include "ui/messages.h"

namespace sheet {

namespace {

constexpr std::string_view kResults[] = {"relalt", "hcf", "predet", "predts", "tsused"};
constexpr std::string_view kSlip[] = {"reaction",    "sixty",    "threethirty", "sixsixty",
                                      "sixsixtymph", "thousand", "quarter",     "quartermph"};

} // namespace

void RunSheet::installResults() {
    // Any input of Calculate changed: its results may no longer fit.
    for (const auto& c : kSheetControls)
        if (hasEntryRules(c.field))
            if (auto* e = qobject_cast<QLineEdit*>(control(c.control))) {
                connect(e, &QLineEdit::textChanged, this, [this] { resultsInputChanged(); });
                connect(e, &QLineEdit::textEdited, this, [this] {
                    readingTyped_ = true;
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
    calculatedInputs_.clear();
    calculatedNote_.clear();
    for (const auto r : kResults)
        ui::markOutOfDate(control(r), false);
    ui::markOutOfDate(predtshint_, false);
    setResultsNote(QString());
    // Results the run holds were worked out from the readings it holds: a reading the
    // racer changes now leaves them as out of date as one changed after Calculate (the
    // sheet filling a twin as the cursor passes changes no reading).
    resultsOfRunShown_ = false;
    readingTyped_ = false;
    predtsKept_ = false;
    for (const auto r : kResults)
        if (r != "tsused" && !calc::isBlankText(controlText(r).toStdString())) {
            calculatedInputs_ = calculateInputTexts();
            resultsOfRunShown_ = true;
            break;
        }
}

// A stored prediction no car can run is marked where it is shown, too.
void RunSheet::markUnrunnableResults() {
    const auto et = calc::readStrict(controlText(controlOf("predet")).toStdString());
    const auto ts = calc::readStrict(controlText(controlOf("predts")).toStdString());
    ui::markUnrunnable(control(controlOf("predet")),
                       et && *et <= 0.0 ? QString::fromLatin1(calc::kUnrunnableEt) : QString());
    ui::markUnrunnable(control(controlOf("predts")),
                       ts && *ts < 0.0 ? QString::fromLatin1(calc::kUnrunnableTs) : QString());
}

QStringList RunSheet::calculateInputTexts() const {
    QStringList texts;
    for (const auto& f : kRunFields)
        if (hasEntryRules(f.field))
            texts << form_.value(f.field);
    return texts;
}

void RunSheet::resultsInputChanged() {
    if (form_.loading() || calculatedInputs_.isEmpty() || (resultsOfRunShown_ && !readingTyped_))
        return;
    const bool stale = calculateInputTexts() != calculatedInputs_;
    for (const auto r : kResults)
        ui::markOutOfDate(control(r), stale || (r == "predts" && predtsKept_));
    // The report card's hint beside the setting was worked out from the same results.
    ui::markOutOfDate(predtshint_, stale && !predtshint_->text().isEmpty());
    setResultsNote(stale ? QString::fromLatin1(calc::kResultsStale) : calculatedNote_);
}

void RunSheet::showAirOfReadings() {
    airPanel_->showFigures(
        calc::airFiguresOfReadings(controlText(controlOf("pressuremb")).toStdString(),
                                   controlText(controlOf("tempc")).toStdString(),
                                   controlText(controlOf("humidity")).toStdString()));
}

void RunSheet::calculate() {
    if (!finishEntryInFocus())
        return;
    // Its own writes are no change of the readings: they are not compared until it is
    // done.
    const QStringList before = calculatedInputs_;
    calculatedInputs_.clear();
    const Calculation result = session_.calculate(form_);
    if (!result.done()) {
        // The fields keep their texts; the racer learns why nothing changed.
        calculatedInputs_ = before;
        showAirOfReadings();
        ui::showMessage(this, result.refusal, ui::MessageIcon::Warning);
        return;
    }
    resultsOfRunShown_ = false;
    markUnrunnableResults();
    // Without a TS ratio the setting shown stays as it was (the TS setting of another
    // Calculate, or of the run as stored): it did not come of these readings.
    predtsKept_ = result.predtsKept;
    for (const auto r : kResults)
        ui::markOutOfDate(control(r), r == "predts" && predtsKept_);
    ui::markOutOfDate(predtshint_, false);
    calculatedNote_ = result.note;
    calculatedInputs_ = calculateInputTexts();
    setResultsNote(calculatedNote_);
    showAirOfReadings();
    emit calculated({controlText(controlOf("predet")), controlText(controlOf("predts")),
                     controlText(controlOf("prevts")), controlText(controlOf("tsused")),
                     controlText(controlOf("tsratio"))});
}

bool RunSheet::slipFiguresMaySave(bool typedOnly) {
    for (const auto name : kSlip) {
        const SheetControl* c = sheetControl(name);
        if (!c)
            continue;
        const std::string text = controlText(c->control).toStdString();
        if (typedOnly && form_.stored(c->field).value_or(std::string()) == text)
            continue; // as the run holds it: asked when it was stored
        if (calc::isBlankText(text) || calc::isNumberText(text))
            continue;
        const std::string question =
            calc::slipFigureQuestion(controlText(controlOf("run")).toStdString(), c->caption, text);
        if (ui::askQuestion(this, QString::fromStdString(question)) == ui::Answer::Yes)
            return true;
        control(c->control)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace sheet
