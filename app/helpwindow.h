// The help window: the program's own viewer for the HTML manual, with a contents
// list, back, forward and home. Pages are "topics", named after their files.
#pragma once

#include <QMainWindow>
#include <QString>

class QListWidget;
class QTextBrowser;
class QUrl;

namespace app {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // `helpFolder` holds index.html and the other pages.
    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    // Shows the page of `topic`; the index when there is no such page, and a short
    // note when the manual itself is missing.
    void showTopic(const QString& topic);
    // The topic of the page shown (empty when none is).
    QString currentTopic() const;

    QTextBrowser* browser() const { return browser_; }

    // The pages of the manual, in reading order.
    static const QStringList& topics();

private:
    void fillContents();
    void sourceChanged(const QUrl& url);

    QString folder_;
    QTextBrowser* browser_ = nullptr;
    QListWidget* contents_ = nullptr;
};

} // namespace app
