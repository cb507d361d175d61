// Help: every window names the topic of the manual that F1 opens in it. The program
// (app) installs the handler that catches F1 anywhere and shows the manual.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The topic (an HTML page of the manual, without ".html") F1 opens in `window`.
void setHelpTopic(QWidget* window, const QString& topic);
// Topic of the window holding `widget` ("index" when it names none).
QString helpTopic(const QWidget* widget);

// Sends one F1 key press to `window`, as if the racer had pressed it.
void sendHelpKey(QWidget* window);

} // namespace ui
