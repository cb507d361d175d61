// File > Undo Last Change: the last Save in ADD or EDIT (its deletions too) taken back
// in one step after a question naming it, in VIEW only. The session keeps the change
// and decides what an undo takes back; this is the menu entry and its question.
#pragma once

namespace sheet {

class RunSheet;

struct UndoCommand {
    // The entry in the File menu, on whenever the session can undo.
    static void install(RunSheet& sheet);
    static void update(RunSheet& sheet);
    static void undo(RunSheet& sheet);
};

} // namespace sheet
