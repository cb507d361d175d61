/*
 * Runs Calculate on the sheet's texts and decides which results reach the sheet. Missing readings
 * are refused first, then texts that are no number; only then are empty mbar and Celsius boxes
 * filled from their twins and the calculation run. Its writes are then filtered: predictions that
 * rest on an empty box are blanked, and a setting that cannot be run is not passed on. A refusal
 * or an error returns with no writes at all.
 */
#include "calc/sheetcalc.h"

#include "calc/notanumber.h"
#include "calc/numbers.h"

#include <utility>

namespace calc {

namespace {

// The member pointer both fetches the text and identifies the field, which is how the check loop
// recognises the two twin boxes.
struct Input {
    const std::string SheetCalcTexts::*text;
    const char* caption;
};

// In the order the sheet shows them; the first that is no number is named.
constexpr Input kInputs[] = {
    {&SheetCalcTexts::pressmb, "Barometric Pressure (mbar)"},
    {&SheetCalcTexts::presshg, "Barometric Pressure (inHg)"},
    {&SheetCalcTexts::tempc, "Temperature (Deg C)"},
    {&SheetCalcTexts::tempf, "Temperature (Deg F)"},
    {&SheetCalcTexts::humid, "Relative Humidity"},
    {&SheetCalcTexts::prevhcf, "Baseline HCF"},
    {&SheetCalcTexts::prevet, "Baseline ET"},
    {&SheetCalcTexts::prevts, "Baseline TS setting"},
    {&SheetCalcTexts::classIndex, "Class Index"},
    {&SheetCalcTexts::tsratio, "TS Ratio (secs/0.01 ET)"},
};

// A reading with two boxes is missing only when both are blank. Returns an empty text when nothing
// is missing.
std::string missingReadings(const SheetCalcTexts& in) {
    std::vector<const char*> missing;
    if (isBlankText(in.pressmb) && isBlankText(in.presshg))
        missing.push_back("the barometric pressure");
    if (isBlankText(in.tempc) && isBlankText(in.tempf))
        missing.push_back("the temperature");
    if (isBlankText(in.humid))
        missing.push_back("the relative humidity");
    if (missing.empty())
        return {};
    std::string m = "Calculate needs ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // Three missing readings are joined as "A, B and C", two as "A and B".
        if (i > 0)
            m.append(i + 1 == missing.size() ? " and " : ", ");
        m.append(missing[i]);
    }
    return m.append(" of this run.");
}

// The pointer leads into `writes`, so it must be used before the texts are moved out of that
// vector.
const std::string* findWrite(const std::vector<FieldWrite>& writes, std::string_view field) {
    for (const auto& w : writes)
        if (w.field == field)
            return &w.text;
    return nullptr;
}

} // namespace

SheetCalcOutcome calculateOnSheet(const SheetCalcTexts& in) {
    SheetCalcOutcome out;
    out.refusal = missingReadings(in);
    if (!out.refusal.empty())
        return out;

    // The millibar and Celsius boxes are what Calculate reads; an empty one is worked
    // out from its twin, as Enter in the twin would.
    const bool fromHg = isBlankText(in.pressmb);
    const bool fromF = isBlankText(in.tempc);
    for (const Input& i : kInputs) {
        const std::string& text = in.*(i.text);
        // The inHg or Deg F box counts only when its twin is blank; otherwise its text is not used
        // and cannot cause a refusal.
        const bool used = (i.text != &SheetCalcTexts::presshg || fromHg) &&
                          (i.text != &SheetCalcTexts::tempf || fromF);
        if (used && !isBlankText(text) && !isNumberText(text)) {
            out.refusal = notANumber(i.caption, text);
            return out;
        }
    }

    CalcInputs c;
    c.pressmb = in.pressmb;
    c.tempc = in.tempc;
    c.humid = in.humid;
    c.prevhcf = in.prevhcf;
    c.prevts = in.prevts;
    c.classIndex = in.classIndex;
    c.tsratio = in.tsratio;
    c.k = in.k;
    std::vector<FieldWrite> twins;
    if (fromHg) {
        // 29.92 inHg gives 1013.25 mbar.
        const auto mb = fifteenDigitText((readLenient(in.presshg) * 1013.25) / 29.92);
        c.pressmb = mb.value_or(std::string());
        twins.push_back({"pressuremb", c.pressmb});
    }
    if (fromF) {
        // 70 Deg F gives 38 / 1.8, written as 21.1111.
        const auto cel = fourDecimalText((readLenient(in.tempf) - 32.0) / 1.8);
        c.tempc = cel.value_or(std::string());
        twins.push_back({"tempc", c.tempc});
    }

    // With no baseline ET the prediction is worked out from 0 and thrown away.
    const bool airOnly = isBlankText(in.prevet);
    c.prevet = airOnly ? std::string(1, '0') : in.prevet;
    CalcResult r = calculate(c);
    if (!r.ok()) {
        out.error = r.error;
        return out;
    }
    // The converted readings are written only now, so a failed calculation leaves those boxes
    // untouched; they go ahead of the results.
    out.writes = std::move(twins);

    if (airOnly) {
        for (const auto& w : r.writes)
            if (w.field == "relalt" || w.field == "hcf")
                out.writes.push_back(w);
        // Empty texts clear predictions left from an earlier calculation. A replaced baseline HCF
        // is not passed on here either.
        out.writes.push_back({"predet", ""});
        out.writes.push_back({"predts", ""});
        out.note = kAirOnly;
        return out;
    }

    // A TS setting worked out from an empty class index or baseline TS setting would
    // be worked out from 0: it is not worked out at all.
    const char* noTs = nullptr;
    // Calculate writes predts only when the TS ratio does not read 0, so without a ratio nothing
    // is said about an empty class index or baseline TS setting.
    if (findWrite(r.writes, "predts")) {
        const bool noClass = isBlankText(in.classIndex), noPrevTs = isBlankText(in.prevts);
        noTs = noClass && noPrevTs ? kNoClassIndexNorBaselineTs
               : noClass           ? kNoClassIndex
               : noPrevTs          ? kNoBaselineTs
                                   : nullptr;
    }
    if (const std::string* et = findWrite(r.writes, "predet"))
        out.etUnrunnable = readLenient(*et) <= 0.0;
    // A setting of exactly 0 can be run, whereas a predicted ET of 0 cannot.
    if (const std::string* ts = findWrite(r.writes, "predts"); ts && !noTs)
        out.tsUnrunnable = readLenient(*ts) < 0.0;
    for (auto& w : r.writes) {
        if (noTs && (w.field == "predts" || w.field == "tsused"))
            continue;
        if (w.field == "tsused" && (out.etUnrunnable || out.tsUnrunnable))
            continue; // never passed on as the setting to use
        out.writes.push_back(std::move(w));
    }
    if (noTs)
        out.writes.push_back({"predts", ""});
    std::string note;
    if (out.etUnrunnable)
        note = kUnrunnableEt;
    // noTs and tsUnrunnable never hold together, so at most one TS sentence follows the ET one,
    // with a space only when there is an ET one.
    if (out.tsUnrunnable || noTs)
        note.append(note.empty() ? "" : " ").append(noTs ? noTs : kUnrunnableTs);
    out.note = std::move(note);
    return out;
}

} // namespace calc
