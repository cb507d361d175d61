#include "ui/messages.h"

#include <QList>

namespace ui {

namespace {
bool capturing = false;
QList<ShownMessage>& captured() {
    static QList<ShownMessage> list;
    return list;
}
} // namespace

void showMessage(QWidget* parent, const QString& text, MessageIcon icon) {
    if (capturing) {
        captured().append({text, icon});
        return;
    }
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    kMessageTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void captureMessages(bool on) {
    capturing = on;
    captured().clear();
}

bool capturingMessages() {
    return capturing;
}

QList<ShownMessage> takeCapturedMessages() {
    QList<ShownMessage> out;
    out.swap(captured());
    return out;
}

} // namespace ui
