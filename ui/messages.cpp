#include "ui/messages.h"

#include "ui/artwork.h"
#include "ui/placement.h"

#include <QGuiApplication>
#include <QList>
#include <QPushButton>
#include <QScreen>

namespace ui {

namespace {
bool capturing = false;
QList<ShownMessage>& captured() {
    static QList<ShownMessage> list;
    return list;
}
QList<Answer>& nextAnswers() {
    static QList<Answer> list;
    return list;
}

// A box takes its size only as it shows, after its first place was worked out from the
// size it had before: it is centred again once sized, before it reaches the screen, over
// the window it belongs to or, with none, over the screen.
class CentredBox : public QMessageBox {
public:
    CentredBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent) {
        // Before the run sheet is up the program has no icon of its own yet.
        if (QGuiApplication::windowIcon().isNull())
            setWindowIcon(logoIcon());
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = over && over->isVisible() ? over->screen() : this->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QMargins frame = WindowPlacement::frameOf(this);
        QRect framed = geometry().marginsAdded(frame);
        framed.moveCenter(over && over->isVisible() ? over->frameGeometry().center()
                                                    : available.center());
        const QRect client =
            placement::fitInside(framed.marginsRemoved(frame), frame, available, size());
        if (client != geometry())
            setGeometry(client);
    }
};

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void showMessage(QWidget* parent, const QString& text, MessageIcon icon) {
    if (capturing) {
        captured().append({text, icon});
        return;
    }
    CentredBox box(boxIcon(icon), kMessageTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

Answer askQuestion(QWidget* parent, const QString& text, Choices choices, MessageIcon icon) {
    const Answer closed = choices == Choices::YesNoCancel ? Answer::Cancel : Answer::No;
    if (capturing) {
        captured().append({text, icon});
        return nextAnswers().isEmpty() ? closed : nextAnswers().takeFirst();
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (choices == Choices::YesNoCancel)
        buttons |= QMessageBox::Cancel;
    CentredBox box(boxIcon(icon), kMessageTitle, text, buttons, parent);
    box.setObjectName(QStringLiteral("questionBox"));
    // No is the default: Enter pressed by habit must not say yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(choices == Choices::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return closed;
    }
}

void captureMessages(bool on) {
    capturing = on;
    captured().clear();
    nextAnswers().clear();
}

bool capturingMessages() {
    return capturing;
}

QList<ShownMessage> takeCapturedMessages() {
    QList<ShownMessage> out;
    // The swap leaves the shared list empty, so the next call returns only messages recorded since
    // this one.
    out.swap(captured());
    return out;
}

void setNextAnswer(Answer answer) {
    nextAnswers().append(answer);
}

} // namespace ui
