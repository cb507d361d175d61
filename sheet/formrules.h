// The sheet's rules other than the entry rules, on the run of the form: the baseline
// buttons and copies, Calculate's results against the readings, Save's slip question,
// whether typed work would be lost, the marks and the air of the readings. Each reads
// the form (and the session) and returns what changed or what to say; the window only
// shows it. The topics' own files hold the rules over plain texts these build on.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "sheet/airreadings.h"
#include "sheet/baselinechoice.h"
#include "sheet/resultsstate.h"
#include "sheet/typedwork.h"

namespace sheet {

class RunForm;
class Session;
struct Calculation;

// --- Baseline ------------------------------------------------------------------------
OptionFlags optionFlags(const RunForm& form);
// Writes the flags as the sheet's own (the buttons follow them).
void setOptionFlags(RunForm& form, const OptionFlags& flags);

// What a double click on an option button did.
struct OptionOutcome {
    // Previous Run: the copy (Copied: the form shows the run anew with its baseline;
    // Refused: the flags are back as they were, `message` says why).
    BaselineStep step;
    std::string_view focus; // the field the cursor goes to; empty: it stays
};
// A double click on option `which` (0..2), `selected` its button after the click:
// records the choice, then Previous Run copies (emptying `oldrun`), Use Run No. sends
// the cursor to `oldrun`, User Defined to `prevhcf`. Throws store::Error from the copy.
OptionOutcome doubleClickOption(RunForm& form, Session& session, int which, bool selected);

// Use Run No.: the run numbered in `oldrun` as baseline (Enter in it, or leaving it while
// Use Run No. is selected). Copied: the form shows the run anew with the baseline, the
// number typed put back, and after Enter the flags of Use Run No. NotFound: back on the
// run on the sheet with `oldrun` emptied.
BaselineStep lookupRunBaseline(RunForm& form, Session& session, bool fromEnter);

// The run-number box: leaving it while Use Run No. is selected looks the run up again
// (so do Calculate, Save and the navigator keys with the cursor in it), but not a
// number just refused as a baseline: the racer was told, and may take another choice
// or type another number. One lookup at a time: the message of one is no leaving.
class RunNumberBox {
public:
    bool looksUpOnLeaving(const RunForm& form, bool useRunNoSelected) const;
    // A lookup may start now (none is under way); lookedUp() ends it.
    bool begin();
    void lookedUp(const BaselineStep& step, const QString& typed);

private:
    std::optional<QString> refused_;
    bool busy_ = false;
};

// --- Results -------------------------------------------------------------------------
// Calculate's inputs as the form holds them (the fields of the entry rules).
QStringList calculateInputs(const RunForm& form);
bool holdsResults(const RunForm& form);
// The run on the form shown (or a mode begun): nothing said of an earlier Calculate.
void resultsShown(ResultsState& state, const RunForm& form);
// Calculate wrote its results into the form.
void resultsCalculated(ResultsState& state, const RunForm& form, const Calculation& done);
std::optional<ResultsLook> resultsLook(const ResultsState& state, const RunForm& form);
// Save's question for the slip on the form; with `typedOnly` only figures changed from
// what the record holds.
std::optional<SlipQuestion> slipQuestion(const RunForm& form, bool typedOnly);

// --- Typed work, marks, air ----------------------------------------------------------
TypedWork typedWork(const RunForm& form);
bool typedWorkWouldBeLost(const RunForm& form, const Session& session, bool exiting);
// The field's box shows other than the run held, in VIEW: not stored.
bool notStoredMark(const RunForm& form, const Session& session, std::string_view field);
AirReadings airOfReadings(const RunForm& form);
// The panel shows figures that are no longer the air of the readings on the form.
bool airOutOfDate(const AirReadings& shown, const RunForm& form);

} // namespace sheet
