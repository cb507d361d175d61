#include "sheet/typedwork.h"

namespace sheet {

bool typedWorkWouldBeLost(const Session& session, const TypedWork& typed, bool exiting) {
    const Mode mode = session.mode();
    if (mode != Mode::Edit && mode != Mode::Add)
        return false;
    // Ending the program keeps a run a baseline copy stored early; Quit 'ADD' and
    // Cancel Edits take it away with the rest.
    const bool held = exiting ? session.exitWouldDropWork() : session.holdsUnsavedWork();
    // Only what the racer typed or picked is worth a question: a box the sheet rewrote
    // on its own (inHg worked out from mbar as the cursor left it, Calculate's results)
    // is written again by the same step.
    if (held && typed.inMode)
        return true;
    return typed.sinceShown && typed.boxesChanged;
}

QString dropTypedWorkQuestion(Mode mode) {
    switch (mode) {
    case Mode::Add:
        return QStringLiteral("The run being added is not saved. Drop what was typed in it?");
    case Mode::Edit:
        return QStringLiteral("The changes made in EDIT are not saved. Drop them?");
    default:
        return {};
    }
}

EscapeLeaves escapeLeaves(Mode mode) {
    switch (mode) {
    case Mode::Edit:
        return EscapeLeaves::CancelEdits;
    case Mode::Add:
        return EscapeLeaves::QuitAdd;
    default:
        return EscapeLeaves::Nothing;
    }
}

} // namespace sheet
