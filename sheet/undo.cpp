// File > Undo Last Change: the last Save in ADD or EDIT (its deletions too) taken back
// in one step after a question naming it, in VIEW only; and showing a run the Run Log
// picks.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "sheet/controlstate.h"
#include "sheet/runsheet.h"
#include "sheet/undocommand.h"
#include "store/recordset.h"
#include "ui/messages.h"

namespace sheet {

void UndoCommand::install(RunSheet& s) {
    s.undoEntry_ = s.addFileEntry(QStringLiteral("&Undo Last Change"), QStringLiteral("mnuundo"));
    // F8 is no key a text box, the combo box or the date box keeps for itself, so it
    // works with the cursor in any of them.
    s.undoEntry_->setShortcut(QKeySequence(Qt::Key_F8));
    s.undoEntry_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(s.undoEntry_, &QAction::triggered, &s, [&s] { undo(s); });
    QObject::connect(&s, &RunSheet::modeChanged, &s, [&s] { update(s); });
    QObject::connect(&s, &RunSheet::recordSetChanged, &s, [&s] { update(s); });
    update(s);
}

void UndoCommand::update(RunSheet& s) {
    s.undoEntry_->setEnabled(s.session_.canUndo());
}

void UndoCommand::undo(RunSheet& s) {
    update(s);
    if (!s.session_.canUndo())
        return;
    if (ui::askQuestion(&s, s.session_.undoQuestion()) != ui::Answer::Yes)
        return;
    s.guard([&] {
        s.session_.undoLastChange();
        s.showCurrent();
        s.updateCounterFromSet();
    });
    update(s);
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
