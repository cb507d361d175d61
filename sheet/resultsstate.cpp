#include "sheet/resultsstate.h"

#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "calc/sheetcalc.h"
#include "sheet/fields.h"

namespace sheet {

namespace {
bool blank(const QString& text) {
    return calc::isBlankText(text.toStdString());
}
} // namespace

void ResultsState::shown(const QStringList& inputs, bool holdsResults) {
    inputs_.clear();
    note_.clear();
    readingTyped_ = false;
    predtsKept_ = false;
    // Results the run holds came of the readings it holds: a reading the racer changes
    // now leaves them as out of date as one changed after Calculate (the sheet filling
    // a twin as the cursor passes changes no reading).
    ofRunShown_ = holdsResults;
    if (holdsResults)
        inputs_ = inputs;
}

void ResultsState::calculated(const QStringList& inputs, const QString& note, bool predtsKept) {
    inputs_ = inputs;
    note_ = note;
    ofRunShown_ = false;
    predtsKept_ = predtsKept;
}

std::optional<ResultsLook> ResultsState::look(const QStringList& inputs) const {
    if (inputs_.isEmpty() || (ofRunShown_ && !readingTyped_))
        return std::nullopt;
    ResultsLook l;
    l.stale = inputs != inputs_;
    l.predtsGrey = predtsKept_;
    l.note = l.stale ? QString::fromLatin1(calc::kResultsStale) : note_;
    return l;
}

bool holdsResults(const QString& relalt, const QString& hcf, const QString& predet,
                  const QString& predts) {
    return !blank(relalt) || !blank(hcf) || !blank(predet) || !blank(predts);
}

QString unrunnableEt(const QString& predet) {
    const auto et = calc::readStrict(predet.toStdString());
    return et && *et <= 0.0 ? QString::fromLatin1(calc::kUnrunnableEt) : QString();
}

QString unrunnableTs(const QString& predts) {
    const auto ts = calc::readStrict(predts.toStdString());
    return ts && *ts < 0.0 ? QString::fromLatin1(calc::kUnrunnableTs) : QString();
}

std::string_view slipCaption(std::string_view field) {
    const SheetControl* c = controlForField(field);
    return c ? c->caption : field;
}

std::optional<SlipQuestion> slipQuestion(const QString& run, const std::vector<SlipFigure>& slip,
                                         bool typedOnly) {
    for (const auto& f : slip) {
        if (typedOnly && f.shown.value_or(QString()) == f.text)
            continue; // as the run holds it: asked when it was stored
        const std::string text = f.text.toStdString();
        if (calc::isBlankText(text) || calc::isNumberText(text))
            continue;
        return SlipQuestion{f.field, QString::fromStdString(calc::slipFigureQuestion(
                                         run.toStdString(), slipCaption(f.field), text))};
    }
    return std::nullopt;
}

} // namespace sheet
