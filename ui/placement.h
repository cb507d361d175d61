// Where every window of the program opens: inside the available area of its screen at
// any size and scale, beside the main window rather than over its toolbar, and where the
// racer left it last time (size, position, maximised), as long as that is still on a
// screen. One object watches the whole application, so no window places itself.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// Pure rules, kept apart so they can be checked without a window system.
namespace placement {

// The client rectangle of a window of client size `size` framed by `frame`, inside
// `available`: the size shrunk to the room (never below `minimum`), the position moved
// in so that the frame lies inside the area wherever it fits.
QRect fitInside(QRect client, QMargins frame, QRect available, QSize minimum);

// Where a window of client size `size` opens beside `main` (a frame rectangle) on
// `available`, keeping `keepClear` (the main window's toolbar, global) uncovered: to
// the right of the main window, else to its left, else below the toolbar and what
// lies under it that the racer wants in view too (`alsoClear`, global) where the room
// left holds `minimum`, else below the toolbar alone; the client rectangle, or an empty
// one where none of those has room for `minimum`.
QRect besideMain(QSize size, QSize minimum, QMargins frame, QRect main, QRect keepClear,
                 QRect available, QRect alsoClear = {});

// True when the title bar of a window framed at `frame` lies on one of `screens`
// (their available areas), so the racer can take hold of it.
bool titleBarOnScreen(QRect frame, QMargins margins, const QList<QRect>& screens);

} // namespace placement

// The window flags of a window that opens beside the main one (a tuner, the Run Log):
// with the main window as `parent`, a dialog's type keeps it above that window on every
// desktop without being modal, with its own minimise, maximise and close buttons; with
// no parent, an ordinary window.
Qt::WindowFlags besideMainFlags(const QWidget* parent);

// `window`, opening beside the main one, leaves in view the main window's parts named
// `parts` (under its toolbar: the run sheet's mode strip) where the screen has room for
// both; the toolbar itself it always leaves in view.
void keepInViewBeside(QWidget* window, const QStringList& parts);

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // `mainWindow` is the objectName of the window the others open beside; windows
    // named in `besideMain` open beside it.
    WindowPlacement(QString mainWindow, QSet<QString> besideMain, QObject* parent = nullptr);
    ~WindowPlacement() override;
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // Watches every window of the application from now on.
    void watchApplication();

    // The settings group a window's place is kept under.
    static QString settingsKey(const QString& windowName);
    // The frame a window has, or would have once the desktop decorates it.
    static QMargins frameOf(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* window);
    bool restore(QWidget* window, QMargins frame);
    void remember(QWidget* window);
    QWidget* mainWindow() const;
    static bool opensMaximized(QWidget* w, QMargins frame, QRect available);

    QString main_;
    QSet<QString> beside_;
};

} // namespace ui
