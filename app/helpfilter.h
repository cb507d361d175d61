// F1 anywhere in the program: an application-wide event filter that opens the help
// window at the topic of the window where the key was pressed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace app {

class HelpWindow;

class HelpFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; `helpFolder` holds the manual.
    explicit HelpFilter(const QString& helpFolder, QObject* parent = nullptr);
    ~HelpFilter() override;

    // Opens (or raises) the help window at `topic`.
    void showHelp(const QString& topic);
    // The help window, null until help was first asked for.
    HelpWindow* helpWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString folder_;
    QPointer<HelpWindow> window_;
};

} // namespace app
