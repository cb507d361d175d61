// The one way the program shows a message box or asks a question: title
// "Brenholm Racing Ltd - Dravlin", plain or with the warning icon. Tests script the
// boxes instead of showing them, so a headless run never waits on a modal box.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

inline const QString kMessageTitle = QStringLiteral("Brenholm Racing Ltd - Dravlin");

enum class MessageIcon { Plain, Warning, Question };

// Shows `text` with an OK button and waits for it.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Plain);

// A question with Yes and No (and Cancel when asked for). The close box and Escape
// answer Cancel, or No where there is no Cancel: closing never means yes.
enum class Answer { Yes, No, Cancel };
enum class Choices { YesNo, YesNoCancel };
Answer askQuestion(QWidget* parent, const QString& text, Choices choices = Choices::YesNo,
                   MessageIcon icon = MessageIcon::Question);

// Test seam: while capturing, boxes are not shown; their texts (and icons) are
// recorded instead. A question is recorded the same way and answered with the next
// answer set (in the order set), or else with Cancel (No where there is no Cancel).
struct ShownMessage {
    QString text;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};
void captureMessages(bool on);
bool capturingMessages();
QList<ShownMessage> takeCapturedMessages();
void setNextAnswer(Answer answer);

} // namespace ui
