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
#include "sheet/resultsstate.h"
#include "sheet/runsheet.h"
#include "ui/marks.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::installResults() {
    // Any input of Calculate changed: its results may no longer fit.
    for (const auto& c : kSheetControls)
        if (!c.calcKey.empty())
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
    results_.shown(calculateInputTexts(),
                   holdsResults(controlText(controlOf("relalt")), controlText(controlOf("hcf")),
                                controlText(controlOf("predet")), controlText(controlOf("predts"))));
}

// A stored prediction no car can run is marked where it is shown, too.
void RunSheet::markUnrunnableResults() {
    ui::markUnrunnable(control(controlOf("predet")), unrunnableEt(controlText(controlOf("predet"))));
    ui::markUnrunnable(control(controlOf("predts")), unrunnableTs(controlText(controlOf("predts"))));
}

QStringList RunSheet::calculateInputTexts() const {
    QStringList texts;
    for (const auto& c : kSheetControls)
        if (!c.calcKey.empty())
            texts << controlText(c.control);
    return texts;
}

void RunSheet::resultsInputChanged() {
    if (showing_)
        return;
    const auto look = results_.look(calculateInputTexts());
    if (!look)
        return;
    for (const auto r : kResultFields)
        ui::markOutOfDate(control(r), look->outOfDate(r));
    // The report card's hint beside the setting was worked out from the same results.
    ui::markOutOfDate(predtshint_, look->stale && !predtshint_->text().isEmpty());
    setResultsNote(look->note);
}

void RunSheet::showAirOfReadings() {
    airPanel_->showAir(airOfReadings(controlText(controlOf("pressuremb")),
                                     controlText(controlOf("tempc")),
                                     controlText(controlOf("humidity"))));
}

void RunSheet::calculate() {
    if (!finishEntryInFocus())
        return;
    calc::SheetCalcTexts in;
    in.pressmb = controlText(controlOf("pressuremb")).toStdString();
    in.presshg = controlText(controlOf("pressurehg")).toStdString();
    in.tempc = controlText(controlOf("tempc")).toStdString();
    in.tempf = controlText(controlOf("tempf")).toStdString();
    in.humid = controlText(controlOf("humidity")).toStdString();
    in.prevhcf = controlText(controlOf("prevhcf")).toStdString();
    in.prevet = controlText(controlOf("prevet")).toStdString();
    in.prevts = controlText(controlOf("prevts")).toStdString();
    in.classIndex = controlText(controlOf("class")).toStdString();
    in.tsratio = controlText(controlOf("tsratio")).toStdString();
    in.k = session_.predExponent();
    const auto out = calc::calculateOnSheet(in);
    if (!out.written()) {
        // The fields keep their texts; the racer learns why nothing changed.
        showAirOfReadings();
        const std::string message =
            out.refusal.empty() ? std::string(calc::calcErrorMessage(out.error)) : out.refusal;
        ui::showMessage(this, QString::fromStdString(message), ui::MessageIcon::Warning);
        return;
    }
    results_ = {}; // its own writes are no change of the readings
    for (const auto& w : out.writes)
        if (const SheetControl* c = controlForField(w.field))
            setControlText(c->control, QString::fromStdString(w.text));
    markUnrunnableResults();
    // Without a TS ratio the setting shown stays as it was (the TS setting of another
    // Calculate, or of the run as stored): it did not come of these readings.
    bool predtsKept = true;
    for (const auto& w : out.writes)
        predtsKept = predtsKept && w.field != "predts";
    predtsKept = predtsKept && !calc::isBlankText(controlText(controlOf("predts")).toStdString());
    results_.calculated(calculateInputTexts(), QString::fromStdString(out.note), predtsKept);
    const auto look = results_.look(calculateInputTexts());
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
    std::vector<SlipFigure> slip;
    for (const auto field : kSlipFields) {
        const SheetControl* c = controlForField(field);
        if (!c)
            continue;
        SlipFigure f{field, controlText(c->control), std::nullopt};
        const auto b = std::find_if(bound_.begin(), bound_.end(),
                                    [&](const Bound& x) { return x.widget == control(c->control); });
        if (b != bound_.end() && b->shown)
            f.shown = QString::fromStdString(*b->shown);
        else if (typedOnly && b == bound_.end())
            continue;
        slip.push_back(f);
    }
    const auto ask = slipQuestion(controlText(controlOf("run")), slip, typedOnly);
    if (!ask || ui::askQuestion(this, ask->question) == ui::Answer::Yes)
        return true;
    control(controlForField(ask->field)->control)->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace sheet
