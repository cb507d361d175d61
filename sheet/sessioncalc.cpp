// Calculate on the run of the form: its readings and baseline in, its results out.
#include "calc/notanumber.h"
#include "calc/sheetcalc.h"
#include "sheet/runform.h"
#include "sheet/session.h"

namespace sheet {

// Everything is read from the form as text, so values typed but not yet stored count too. Only the
// exponent comes from the session's memory; the TS ratio is the run's own.
Calculation Session::calculate(RunForm& form) const {
    calc::SheetCalcTexts in;
    in.pressmb = form.text(fieldOf("pressuremb"));
    in.presshg = form.text(fieldOf("pressurehg"));
    in.tempc = form.text(fieldOf("tempc"));
    in.tempf = form.text(fieldOf("tempf"));
    in.humid = form.text(fieldOf("humidity"));
    in.prevhcf = form.text(fieldOf("prevhcf"));
    in.prevet = form.text(fieldOf("prevet"));
    in.prevts = form.text(fieldOf("prevts"));
    in.classIndex = form.text(fieldOf("class"));
    in.tsratio = form.text(fieldOf("tsratio"));
    in.k = predExponent_;
    const auto out = calc::calculateOnSheet(in);
    Calculation result;
    // Leaving here, before the first form.set, keeps the old results whole. A ready refusal text
    // wins over the general message for the error code.
    if (!out.written()) {
        result.refusal = QString::fromStdString(
            out.refusal.empty() ? std::string(calc::calcErrorMessage(out.error)) : out.refusal);
        return result;
    }
    bool predtsWritten = false;
    for (const auto& w : out.writes) {
        const RunField* f = runField(w.field);
        if (!f)
            continue;
        form.set(f->field, QString::fromStdString(w.text), Origin::Rule);
        // The name comes from the field's entry, not from `out`, which ends with this call while
        // the view goes on to the caller.
        result.written.push_back(f->field);
        predtsWritten = predtsWritten || f->field == "predts";
    }
    // Read after the writes: a filled predts box that no write touched gives true, an empty one
    // false.
    result.predtsKept = !predtsWritten && !calc::isBlankText(form.text(fieldOf("predts")));
    result.note = QString::fromStdString(out.note);
    result.etUnrunnable = out.etUnrunnable;
    result.tsUnrunnable = out.tsUnrunnable;
    return result;
}

} // namespace sheet
