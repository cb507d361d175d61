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

#include "sheet/formrules.h"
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
    TypedWork typed = typedWork(form_);
    // A lane typed into its box and not yet taken is typed work the form has not seen.
    typed.boxesChanged = typed.boxesChanged || binder_.laneUntaken();
    return sheet::typedWorkWouldBeLost(session_, typed, exiting);
}

bool RunSheet::mayDropTypedWork(bool exiting) {
    if (!typedWorkWouldBeLost(exiting))
        return true;
    return ui::askQuestion(this, dropTypedWorkQuestion(session_.mode())) == ui::Answer::Yes;
}

void RunSheet::escapePressed() {
    QPushButton* leave = nullptr;
    switch (escapeLeaves(session_.mode())) {
    case EscapeLeaves::CancelEdits:
        leave = cancelEditsButton_;
        break;
    case EscapeLeaves::QuitAdd:
        leave = quitAddButton_;
        break;
    case EscapeLeaves::Nothing:
        break;
    }
    if (!leave || !leave->isEnabled() || !mayDropTypedWork(false))
        return;
    leave->click();
}

} // namespace sheet
