/*
 * Applies the sheet's rules to the run on the form, mostly by reading the fields' texts and
 * handing them to the rules over plain texts. The baseline copies do more: they flush the form,
 * let the session find the baseline, then load the form again and write the baseline over it. That
 * order matters, since a load replaces what the form shows. What these functions write goes in as
 * Origin::Rule, and outcomes such as a refusal come back as values for the window to show.
 */
#include "sheet/formrules.h"

#include <algorithm>

#include "sheet/runform.h"
#include "sheet/session.h"
#include "sheet/sheetmarks.h"
#include "store/error.h"

namespace sheet {

OptionFlags optionFlags(const RunForm& form) {
    OptionFlags flags;
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = form.value(kOptionFields[i]);
    return flags;
}

void setOptionFlags(RunForm& form, const OptionFlags& flags) {
    for (std::size_t i = 0; i < flags.size(); ++i)
        form.set(kOptionFields[i], flags[i], Origin::Rule);
}

namespace {

bool takesBaseline(const Session& session) {
    return session.mode() == Mode::Add || session.mode() == Mode::Edit;
}

// Only a run being added or edited takes a baseline from another run: in VIEW and
// QUERY there is no run to write into, so nothing is copied and no run changes.
BaselineStep copyPreviousRun(RunForm& form, Session& session) {
    BaselineStep step;
    if (!takesBaseline(session))
        return step;
    // A store::Error from here on is not caught, unlike in copyRunNumbered(), and reaches the
    // caller of doubleClickOption().
    form.flush(); // what the sheet holds goes with the run stored first
    const auto baseline = session.previousRunBaseline();
    if (baseline && !baseline->refusal.isEmpty()) {
        step.kind = BaselineStep::Kind::Refused; // nothing stored, nothing moved
        step.message = baseline->refusal;
        return step;
    }
    // No baseline at all still counts as Copied: step.baseline stays as constructed, and those
    // values are then written to the form.
    step.kind = BaselineStep::Kind::Copied;
    if (baseline)
        step.baseline = *baseline;
    return step;
}

// Any store failure ends as no such run.
BaselineStep copyRunNumbered(RunForm& form, Session& session, const QString& typed,
                             const QString& runShown) {
    BaselineStep step;
    if (!takesBaseline(session))
        return step;
    // Taken before the flush and the lookup, so that the way back to the run on the sheet is known
    // if either fails.
    const auto current = shownRunNumber(runShown);
    try {
        // The flush is inside the try too, so failing to store the sheet also ends as NotFound.
        form.flush();
        if (const auto baseline = session.lookupRun(typedRunNumber(typed), current)) {
            if (!baseline->refusal.isEmpty()) {
                step.kind = BaselineStep::Kind::Refused; // the run is a run, but no baseline
                step.message = baseline->refusal;
            } else {
                step.kind = BaselineStep::Kind::Copied;
                step.baseline = *baseline;
            }
            return step;
        }
    } catch (const store::Error&) {
    }
    step.kind = BaselineStep::Kind::NotFound;
    step.message = noSuchRunMessage();
    // Going back can fail as well. `back` is set only once it has worked, and lookupRunBaseline()
    // reloads the form only then.
    try {
        session.returnToRunNumber(current);
        step.back = true;
    } catch (const store::Error&) {
    }
    return step;
}

void writeBaseline(RunForm& form, const Session::Baseline& b) {
    form.set(fieldOf("prevhcf"), b.hcf, Origin::Rule);
    form.set(fieldOf("prevet"), b.quarter, Origin::Rule);
    form.set(fieldOf("prevts"), b.tsused, Origin::Rule);
}

} // namespace

OptionOutcome doubleClickOption(RunForm& form, Session& session, int which, bool selected) {
    OptionOutcome out;
    const OptionFlags before = optionFlags(form);
    // The new choice is written before the copy, so the form already holds it when
    // copyPreviousRun() flushes; `before` is kept to undo it on a refusal.
    setOptionFlags(form, recordChoice(before, which, selected));
    switch (which) {
    case 0:
        out.step = copyPreviousRun(form, session);
        if (out.step.kind == BaselineStep::Kind::Refused) {
            setOptionFlags(form, before); // the buttons show the choice held before
            break;
        }
        if (out.step.kind == BaselineStep::Kind::Copied) {
            // The load comes first, because it would overwrite baseline fields written before it.
            form.load();
            writeBaseline(form, out.step.baseline);
        }
        // Reached also when the mode allowed no copy; a refusal has left the switch above and
        // keeps the number in `oldrun`.
        form.set(fieldOf("oldrun"), QString(), Origin::Rule);
        break;
    case 1:
        out.focus = fieldOf("oldrun");
        break;
    default:
        // A click that leaves User Defined unselected moves no cursor.
        if (selected)
            out.focus = fieldOf("prevhcf");
        break;
    }
    return out;
}

BaselineStep lookupRunBaseline(RunForm& form, Session& session, bool fromEnter) {
    // Read before the lookup, because the load after a copy replaces this field's text.
    const QString typed = form.value(fieldOf("oldrun"));
    BaselineStep step = copyRunNumbered(form, session, typed, form.value(fieldOf("run")));
    switch (step.kind) {
    case BaselineStep::Kind::Copied:
        form.load();
        writeBaseline(form, step.baseline);
        // Enter may be pressed in the box while another option is chosen, so the flags are moved
        // to Use Run No. here. On leaving the box that option is already selected.
        if (fromEnter)
            setOptionFlags(form, runNumberFlags());
        // The reload showed the stored number there in the meantime.
        form.set(fieldOf("oldrun"), typed, Origin::Rule);
        break;
    case BaselineStep::Kind::NotFound:
        if (step.back)
            form.load();
        form.set(fieldOf("oldrun"), QString(), Origin::Rule);
        break;
    // The form is not written here, so a refused number stays in `oldrun`, where RunNumberBox can
    // recognise it.
    case BaselineStep::Kind::Refused:
    case BaselineStep::Kind::NoRun:
        break;
    }
    return step;
}

bool RunNumberBox::looksUpOnLeaving(const RunForm& form, bool useRunNoSelected) const {
    // The texts are compared as typed. After "12" is refused, leaving the box with "12" looks
    // nothing up, while "13" does; with no refusal held, any text differs from the empty optional
    // and is looked up.
    return useRunNoSelected && form.value(fieldOf("oldrun")) != refused_;
}

// A caller that gets true must end with lookedUp(), even after a failure, or later lookups stay
// blocked.
bool RunNumberBox::begin() {
    if (busy_)
        return false;
    busy_ = true;
    return true;
}

void RunNumberBox::lookedUp(const BaselineStep& step, const QString& typed) {
    busy_ = false;
    // Any outcome other than Refused clears the number remembered, so that number can be looked up
    // again.
    refused_ =
        step.kind == BaselineStep::Kind::Refused ? std::optional<QString>(typed) : std::nullopt;
}

// The texts come in the order of kRunFields. Showing, calculating and judging the results all use
// this one list, so an input keeps its place between them.
QStringList calculateInputs(const RunForm& form) {
    QStringList texts;
    for (const auto& f : kRunFields)
        if (!f.calcKey.empty())
            texts << form.value(f.field);
    return texts;
}

bool holdsResults(const RunForm& form) {
    return holdsResults(form.value(fieldOf("relalt")), form.value(fieldOf("hcf")),
                        form.value(fieldOf("predet")), form.value(fieldOf("predts")));
}

void resultsShown(ResultsState& state, const RunForm& form) {
    state.shown(calculateInputs(form), holdsResults(form));
}

void resultsCalculated(ResultsState& state, const RunForm& form, const Calculation& done) {
    state.calculated(calculateInputs(form), done.note, done.predtsKept);
}

std::optional<ResultsLook> resultsLook(const ResultsState& state, const RunForm& form) {
    return state.look(calculateInputs(form));
}

std::optional<SlipQuestion> slipQuestion(const RunForm& form, bool typedOnly) {
    std::vector<SlipFigure> slip;
    for (const auto field : kSlipFields) {
        SlipFigure f{field, form.value(field), std::nullopt};
        // `shown` stays unset when the form has no stored text for the figure, which keeps that
        // case apart from a stored empty text.
        if (const auto held = form.stored(field))
            f.shown = QString::fromStdString(*held);
        slip.push_back(f);
    }
    return slipQuestion(form.value(fieldOf("run")), slip, typedOnly);
}

TypedWork typedWork(const RunForm& form) {
    // The values fill TypedWork by position, so their order must follow its members.
    return {form.typedInMode(), form.typedSinceShown(), !form.changedFields().empty()};
}

bool typedWorkWouldBeLost(const RunForm& form, const Session& session, bool exiting) {
    return typedWorkWouldBeLost(session, typedWork(form), exiting);
}

bool notStoredMark(const RunForm& form, const Session& session, std::string_view field) {
    return notStoredMark(session.mode(), form.isChanged(field));
}

AirReadings airOfReadings(const RunForm& form) {
    return airOfReadings(form.value(fieldOf("pressuremb")), form.value(fieldOf("tempc")),
                         form.value(fieldOf("humidity")));
}

bool airOutOfDate(const AirReadings& shown, const RunForm& form) {
    // An empty panel says nothing that could be out of date.
    if (std::all_of(shown.begin(), shown.end(),
                    [](const AirReading& r) { return r.full.isEmpty(); }))
        return false;
    const AirReadings now = airOfReadings(form);
    // The full texts are compared place by place, so one differing figure is enough to make the
    // panel out of date.
    return !std::equal(shown.begin(), shown.end(), now.begin(),
                       [](const AirReading& a, const AirReading& b) { return a.full == b.full; });
}

} // namespace sheet
