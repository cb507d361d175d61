// Whether leaving EDIT or ADD by Escape, or ending the program by Exit or the close
// box, would drop work the racer typed, and what the racer is asked first. The window
// asks the question and presses the button these name.
#pragma once

#include <QString>

#include "sheet/session.h"

namespace sheet {

// What the racer typed since the mode began and since the run was shown, as the form
// (or the window's boxes) tells it.
struct TypedWork {
    bool inMode = false;       // typed or picked anything since the mode began
    bool sinceShown = false;   // the same since the run was shown
    bool boxesChanged = false; // a box shows other than the run held when shown
};

// `exiting`: the program ends (a run stored early by a baseline copy stays), else the
// mode is left by Escape (Quit 'ADD' or Cancel Edits, which take it away).
bool typedWorkWouldBeLost(const Session& session, const TypedWork& typed, bool exiting);

// The question before dropping it; empty outside EDIT and ADD.
QString dropTypedWorkQuestion(Mode mode);

// The button Escape presses in a mode.
enum class EscapeLeaves { Nothing, CancelEdits, QuitAdd };
EscapeLeaves escapeLeaves(Mode mode);

} // namespace sheet
