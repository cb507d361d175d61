// File > Undo Last Change: the last Save in ADD or EDIT (its deletions too) taken back
// in one step after a question naming it, in VIEW only; and showing a run the Run Log
// picks.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "sheet/controlstate.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::installUndo() {
    undoEntry_ = addFileEntry(QStringLiteral("&Undo Last Change"), QStringLiteral("mnuundo"));
    // F8 is no key a text box, the combo box or the date box keeps for itself, so it
    // works with the cursor in any of them.
    undoEntry_->setShortcut(QKeySequence(Qt::Key_F8));
    undoEntry_->setShortcutContext(Qt::WindowShortcut);
    connect(undoEntry_, &QAction::triggered, this, &RunSheet::undoLastChange);
    connect(this, &RunSheet::modeChanged, this, &RunSheet::updateUndoEntry);
    connect(this, &RunSheet::recordSetChanged, this, &RunSheet::updateUndoEntry);
    updateUndoEntry();
}

void RunSheet::updateUndoEntry() {
    undoEntry_->setEnabled(session_.canUndo());
}

void RunSheet::undoLastChange() {
    updateUndoEntry();
    if (!session_.canUndo())
        return;
    if (ui::askQuestion(this, session_.undoQuestion()) != ui::Answer::Yes)
        return;
    guard([&] {
        session_.undoLastChange();
        showCurrent();
        updateCounterFromSet();
    });
    updateUndoEntry();
}

bool RunSheet::showRunAt(int position) {
    if (!showsRunPickedInLog(session_, position))
        return false;
    return guard([&] {
        session_.returnTo({std::nullopt, position});
        showCurrent();
    });
}

} // namespace sheet
