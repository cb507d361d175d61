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
#include "sheet/typedwork.h"
#include "ui/messages.h"

namespace sheet {

void RunSheet::installGuards() {
    // Escape leaves EDIT or ADD as Cancel Edits or Quit 'ADD' does, once the racer has
    // agreed to drop what is typed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapekey"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &RunSheet::escapePressed);

    // What the racer types or picks, as against what the sheet writes itself.
    const auto typed = [this] {
        if (!showing_)
            racerTyped_ = typedInMode_ = true;
    };
    for (const auto& b : bound_) {
        if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            connect(e, &QLineEdit::textEdited, this, typed);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(b.widget))
            connect(p, &QPlainTextEdit::textChanged, this, typed);
        else if (auto* d = qobject_cast<QDateEdit*>(b.widget))
            connect(d, &QDateEdit::dateChanged, this, typed);
    }
    connect(laneBox_->lineEdit(), &QLineEdit::textEdited, this, typed);
    connect(laneBox_, &QComboBox::activated, this, typed);
    for (auto* option : baselineOptions_)
        connect(option, &QRadioButton::clicked, this, typed);
}

bool RunSheet::typedWorkWouldBeLost(bool exiting) const {
    TypedWork typed{typedInMode_, racerTyped_, false};
    for (const auto& b : bound_)
        typed.boxesChanged = typed.boxesChanged || widgetValue(b.widget) != b.displayed;
    return sheet::typedWorkWouldBeLost(session_, typed, exiting);
}

bool RunSheet::mayDropTypedWork(bool exiting) {
    if (!typedWorkWouldBeLost(exiting))
        return true;
    return ui::askQuestion(this, dropTypedWorkQuestion(mode_)) == ui::Answer::Yes;
}

void RunSheet::escapePressed() {
    QPushButton* leave = nullptr;
    switch (escapeLeaves(mode_)) {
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
