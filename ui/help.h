// Help: every window names the topic of the manual that F1 opens in it. The program
// (app) installs the handler that catches F1 anywhere and shows the manual.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Name of the window property that holds the topic.
inline constexpr char kHelpTopicProperty[] = "helpTopic";

// The topic (an HTML page of the manual, without ".html") F1 opens in `window`.
void setHelpTopic(QWidget* window, const QString& topic);
// Topic of the window holding `widget`; a window naming none takes the topic of the
// window it was opened over, and "index" when no window on the way names one.
QString helpTopic(const QWidget* widget);

// Posts one F1 key press and release to the focus widget of `window` (or `window`
// itself; the active window when null), as if the racer had pressed F1.
void sendHelpKey(QWidget* window);

} // namespace ui
