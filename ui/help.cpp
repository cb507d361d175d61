#include "ui/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace ui {

void setHelpTopic(QWidget* window, const QString& topic) {
    if (window)
        window->setProperty(kHelpTopicProperty, topic);
}

QString helpTopic(const QWidget* widget) {
    // A window that names no topic of its own (a message box, say) belongs to the
    // window it was opened over, so F1 there explains the same thing.
    for (const QWidget* w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        QString topic = w->property(kHelpTopicProperty).toString();
        if (!topic.isEmpty())
            return topic;
    }
    return QStringLiteral("index");
}

void sendHelpKey(QWidget* window) {
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    // Posted, not sent: the caller is usually a menu command, which should finish
    // before the help window comes up.
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

} // namespace ui
