// Nothing typed is dropped without a question: the Escape key and closing the sheet
// (close box or Exit) ask first when a run being added holds anything typed or an edit
// holds changes. The buttons themselves (Quit 'ADD', Cancel Edits) do as they always
// did: pressing one is the racer's own choice.
#include <QComboBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "sheet/runsheet.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::installGuards() {
    // Escape leaves EDIT or ADD as Cancel Edits or Quit 'ADD' does, once the racer has
    // agreed to drop what is typed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapekey"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &RunSheet::escapePressed);

    // What the racer types into the boxes the form learns through the binder; a
    // baseline option picked is typing too.
    for (auto* option : baselineOptions_)
        connect(option, &QRadioButton::clicked, this, [this] {
            if (!form_.loading())
                form_.noteTyped();
        });
}

bool RunSheet::typedWorkWouldBeLost(bool exiting) const {
    if (session_.mode() != Mode::Edit && session_.mode() != Mode::Add)
        return false;
    // Ending the program keeps a run a baseline copy stored early; Quit 'ADD' and
    // Cancel Edits take it away with the rest.
    const bool held = exiting ? session_.exitWouldDropWork() : session_.holdsUnsavedWork();
    // Only what the racer typed or picked is worth a question: a box the sheet rewrote
    // on its own (inHg worked out from mbar as the cursor left it, Calculate's results)
    // is written again by the same step.
    if (held && form_.typedInMode())
        return true;
    if (!form_.typedSinceShown())
        return false;
    return !form_.changedFields().empty() || binder_.laneUntaken();
}

bool RunSheet::mayDropTypedWork(bool exiting) {
    if (!typedWorkWouldBeLost(exiting))
        return true;
    const QString question =
        session_.mode() == Mode::Add
            ? QStringLiteral("The run being added is not saved. Drop what was typed in it?")
            : QStringLiteral("The changes made in EDIT are not saved. Drop them?");
    return ui::askQuestion(this, question) == ui::Answer::Yes;
}

void RunSheet::escapePressed() {
    QPushButton* leave = session_.mode() == Mode::Edit  ? cancelEditsButton_
                         : session_.mode() == Mode::Add ? quitAddButton_
                                                        : nullptr;
    if (!leave || !leave->isEnabled() || !mayDropTypedWork(false))
        return;
    leave->click();
}

} // namespace sheet
