// Nothing typed is dropped without a question: Escape and closing the sheet (close box
// or Exit) ask first when EDIT or ADD holds typed work. Whether it does is the
// session's rule over the form (typedwork.h, formrules.h); these ask the racer.
#pragma once

namespace sheet {

class RunSheet;

struct GuardCommands {
    // Escape as Cancel Edits or Quit 'ADD'; a baseline option picked counts as typing.
    static void install(RunSheet& sheet);
    // `exiting`: the program ends (a run stored early by a baseline copy stays), else
    // the mode is left by Escape (Quit 'ADD' or Cancel Edits, which take it away).
    static bool typedWorkWouldBeLost(const RunSheet& sheet, bool exiting);
    // True when nothing would be lost or the racer answered Yes to dropping it.
    static bool mayDropTypedWork(RunSheet& sheet, bool exiting);
    static void escapePressed(RunSheet& sheet);
};

} // namespace sheet
