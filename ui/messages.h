// The one way the program shows a message box: title "Brenholm Racing Ltd - Dravlin",
// an OK button, plain or with the warning icon. Tests script the boxes instead of
// showing them, so a headless run never waits on a modal box.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

inline const QString kMessageTitle = QStringLiteral("Brenholm Racing Ltd - Dravlin");

enum class MessageIcon { Plain, Warning };

// Shows `text` with an OK button and waits for it.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Plain);

// Test seam: while capturing, boxes are not shown; their texts (and icons) are
// recorded instead.
struct ShownMessage {
    QString text;
    MessageIcon icon;
};
void captureMessages(bool on);
bool capturingMessages();
QList<ShownMessage> takeCapturedMessages();

} // namespace ui
