#include "app/helpfilter.h"

#include "app/helpwindow.h"
#include "ui/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace app {

HelpFilter::HelpFilter(const QString& helpFolder, QObject* parent)
    : QObject(parent), folder_(helpFolder) {
    qApp->installEventFilter(this);
}

HelpFilter::~HelpFilter() {
    qApp->removeEventFilter(this);
    delete window_.data();
}

HelpWindow* HelpFilter::helpWindow() const {
    return window_.data();
}

bool HelpFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only widgets: the platform window sees the same key first and passes it on.
    if (key->key() != Qt::Key_F1 || !watched->isWidgetType())
        return false;
    if (!key->isAutoRepeat())
        showHelp(ui::helpTopic(static_cast<QWidget*>(watched)));
    return true;
}

void HelpFilter::showHelp(const QString& topic) {
    if (!window_)
        window_ = new HelpWindow(folder_);
    HelpWindow* w = window_;
    // Under a modal window (a question, the comments window) any other window is
    // blocked; the manual then opens modal itself, so it can be read and scrolled,
    // and closing it returns to the window that asked.
    // When the manual itself is the modal window (F1 inside it) it stays as it is.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != w) {
        const Qt::WindowModality want = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (w->windowModality() != want) {
            w->hide(); // modality can only change while hidden
            w->setWindowModality(want);
        }
    }
    w->showTopic(topic);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace app
