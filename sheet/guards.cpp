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
#include "sheet/guardcommands.h"
#include "sheet/runsheet.h"
#include "ui/messages.h"

namespace sheet {

void GuardCommands::install(RunSheet& s) {
    // Escape leaves EDIT or ADD as Cancel Edits or Quit 'ADD' does, once the racer has
    // agreed to drop what is typed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &s);
    escape->setObjectName(QStringLiteral("escapekey"));
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &s, [&s] { escapePressed(s); });

    // What the racer types into the boxes the form learns through the binder; a
    // baseline option picked is typing too.
    for (auto* option : s.baselineOptions_)
        QObject::connect(option, &QRadioButton::clicked, &s, [&s] {
            if (!s.form_.loading())
                s.form_.noteTyped();
        });
}

bool GuardCommands::typedWorkWouldBeLost(const RunSheet& s, bool exiting) {
    TypedWork typed = typedWork(s.form_);
    // A lane typed into its box and not yet taken is typed work the form has not seen.
    typed.boxesChanged = typed.boxesChanged || s.binder_.laneUntaken();
    return sheet::typedWorkWouldBeLost(s.session_, typed, exiting);
}

bool GuardCommands::mayDropTypedWork(RunSheet& s, bool exiting) {
    if (!typedWorkWouldBeLost(s, exiting))
        return true;
    return ui::askQuestion(&s, dropTypedWorkQuestion(s.session_.mode())) == ui::Answer::Yes;
}

void GuardCommands::escapePressed(RunSheet& s) {
    QPushButton* leave = nullptr;
    switch (escapeLeaves(s.session_.mode())) {
    case EscapeLeaves::CancelEdits:
        leave = s.cancelEditsButton_;
        break;
    case EscapeLeaves::QuitAdd:
        leave = s.quitAddButton_;
        break;
    case EscapeLeaves::Nothing:
        break;
    }
    if (!leave || !leave->isEnabled() || !mayDropTypedWork(s, false))
        return;
    leave->click();
}

} // namespace sheet
