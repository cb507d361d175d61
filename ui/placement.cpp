#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ui {

namespace placement {

namespace {

int horizontal(QMargins m) {
    return m.left() + m.right();
}
int vertical(QMargins m) {
    return m.top() + m.bottom();
}

// `pos` moved so that [pos, pos + length) lies in [low, high], or starts at `low` where
// it cannot.
int clampInto(int pos, int length, int low, int high) {
    return std::max(low, std::min(pos, high - length + 1));
}

} // namespace

QRect fitInside(QRect client, QMargins frame, QRect available, QSize minimum) {
    const QSize room(available.width() - horizontal(frame), available.height() - vertical(frame));
    const QSize size = client.size().boundedTo(room).expandedTo(minimum);
    const int x = clampInto(client.x() - frame.left(), size.width() + horizontal(frame),
                            available.left(), available.right());
    const int y = clampInto(client.y() - frame.top(), size.height() + vertical(frame),
                            available.top(), available.bottom());
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

QRect besideMain(QSize size, QSize minimum, QMargins frame, QRect main, QRect keepClear,
                 QRect available, QRect alsoClear) {
    const int maxHeight = available.height() - vertical(frame);
    const int height = std::max(minimum.height(), std::min(size.height(), maxHeight));
    const int width = size.width() + horizontal(frame);
    const int top =
        clampInto(main.top(), height + vertical(frame), available.top(), available.bottom()) +
        frame.top();
    // Beside the main window, whole, where the screen has room for it.
    if (available.right() - main.right() >= width)
        return {QPoint(main.right() + 1 + frame.left(), top), QSize(size.width(), height)};
    if (main.left() - available.left() >= width)
        return {QPoint(main.left() - width + frame.left(), top), QSize(size.width(), height)};
    // Else under the toolbar (and what is to stay in view under it, where that leaves
    // room enough), as tall as the room there allows.
    if (keepClear.isEmpty())
        return {};
    const auto under = [&](QRect clear) -> QRect {
        const int below = clear.bottom() + 1;
        const int room = available.bottom() + 1 - below - vertical(frame);
        if (room < minimum.height())
            return {};
        const QSize fitted(std::max(minimum.width(),
                                    std::min(size.width(), available.width() - horizontal(frame))),
                           std::min(height, room));
        const int left =
            clampInto(main.center().x() - (fitted.width() + horizontal(frame)) / 2,
                      fitted.width() + horizontal(frame), available.left(), available.right());
        return {QPoint(left + frame.left(), below + frame.top()), fitted};
    };
    if (!alsoClear.isEmpty())
        if (const QRect r = under(keepClear | alsoClear); r.isValid())
            return r;
    return under(keepClear);
}

bool titleBarOnScreen(QRect frame, QMargins margins, const QList<QRect>& screens) {
    // The title bar's middle and most of its width, where the racer takes hold of it.
    const int barHeight = std::max(margins.top(), 1);
    const int y = frame.top() + barHeight / 2;
    const int inset = std::min(frame.width() / 4, 40);
    const QPoint left(frame.left() + inset, y);
    const QPoint right(frame.right() - inset, y);
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QRect& s) { return s.contains(left) && s.contains(right); });
}

} // namespace placement

namespace {

const char* const kPlaced = "dravlinPlaced";
const char* const kKeepInView = "dravlinKeepInViewBeside";
const char* const kNormal = "dravlinNormalGeometry";

QList<QRect> availableAreas() {
    QList<QRect> out;
    for (const QScreen* s : QGuiApplication::screens())
        out << s->availableGeometry();
    return out;
}

// Windows placed by the desktop or by their own rule: menus, tooltips, the splash.
bool placedHere(const QWidget* w) {
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// A window kept in the settings: one with a name of its own. A message box opens over
// the window that asks, wherever the last one stood.
bool keptInSettings(const QWidget* w) {
    return !w->objectName().isEmpty() && !qobject_cast<const QMessageBox*>(w);
}

QSize minimumOf(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(1, 1));
}

} // namespace

WindowPlacement::WindowPlacement(QString mainWindow, QSet<QString> besideMain, QObject* parent)
    : QObject(parent), main_(std::move(mainWindow)), beside_(std::move(besideMain)) {}

WindowPlacement::~WindowPlacement() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void WindowPlacement::watchApplication() {
    qApp->installEventFilter(this);
}

QString WindowPlacement::settingsKey(const QString& windowName) {
    return QStringLiteral("Windows/") + windowName;
}

QMargins WindowPlacement::frameOf(const QWidget* window) {
    if (const QWindow* h = window->windowHandle(); h && !h->frameMargins().isNull())
        return h->frameMargins();
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // Not decorated yet: a desktop's usual title bar and border, in device pixels.
    const qreal dpr = std::max<qreal>(window->devicePixelRatioF(), 1.0);
    const int side = int(std::ceil(4 / dpr));
    return {side, int(std::ceil(38 / dpr)), side, side};
}

QWidget* WindowPlacement::mainWindow() const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == main_ && w->isVisible())
            return w;
    return nullptr;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every change is written as it happens: a window may go without being hidden first
    // (the program ending), and hiding may reset its state on the way.
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize &&
        type != QEvent::WindowStateChange)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !placedHere(w))
        return false;
    const bool placed = w->property(kPlaced).toBool();
    if (type == QEvent::Show && !placed) {
        // What placing it does is not the racer's doing: written once it is placed.
        place(w);
        w->setProperty(kPlaced, true);
        remember(w);
    } else if (placed && w->isVisible() && !w->isHidden()) {
        remember(w);
    }
    return false;
}

void WindowPlacement::place(QWidget* w) {
    QMargins frame = frameOf(w);
    const QString name = w->objectName();
    if (keptInSettings(w) && restore(w, frame))
        return;
    const QSize minimum = minimumOf(w);
    QWidget* main = beside_.contains(name) ? mainWindow() : nullptr;
    const QScreen* screen = main ? main->screen() : w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (name == main_ && opensMaximized(w, frame, available))
        return;
    if (main) {
        QRect clear;
        for (const QToolBar* t : main->findChildren<QToolBar*>())
            if (t->isVisible())
                clear |= QRect(t->mapToGlobal(QPoint(0, 0)), t->size());
        QRect also;
        for (const QString& part : w->property(kKeepInView).toStringList())
            if (const auto* x = main->findChild<QWidget*>(part); x && x->isVisible())
                also |= QRect(x->mapToGlobal(QPoint(0, 0)), x->size());
        // Under the main window's top strip a few pixels decide: a window not decorated
        // yet gets the title bar the same desktop gave the main window, not a guess (and
        // the border a maximised main window goes without).
        const QWindow* handle = w->windowHandle();
        const QWindow* mainHandle = main->windowHandle();
        if (!also.isEmpty() && (!handle || handle->frameMargins().isNull()) && mainHandle &&
            mainHandle->frameMargins().top() > 0)
            frame.setTop(mainHandle->frameMargins().top() +
                         (main->isMaximized() ? frame.left() : 0));
        const QRect r = placement::besideMain(w->size(), minimum, frame, main->frameGeometry(),
                                              clear, available, also);
        if (r.isValid()) {
            w->setGeometry(r);
            return;
        }
    }
    QRect client = w->geometry();
    if (!w->testAttribute(Qt::WA_Moved)) {
        // Centred over the window it belongs to, as a dialog is, else on the screen (a
        // dialog's own centring comes after this, and only where nothing placed it).
        const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        client.moveCenter(over && over->isVisible() ? over->frameGeometry().center()
                                                    : available.center());
    }
    const QRect r = placement::fitInside(client, frame, available, minimum);
    if (r != w->geometry())
        w->setGeometry(r);
}

// The main window's first start: it takes the size its boxes want, and the whole screen
// when that is more than the screen has (a laptop at the strip), rather than a toolkit's
// default share of the screen with scroll bars both ways.
bool WindowPlacement::opensMaximized(QWidget* w, QMargins frame, QRect available) {
    const auto* area = w->findChild<QScrollArea*>();
    if (!area || !area->widget())
        return false;
    const QSize more =
        (area->widget()->sizeHint() - area->viewport()->size()).expandedTo(QSize(0, 0));
    const QSize wanted = w->size() + more;
    if (wanted.width() + frame.left() + frame.right() > available.width() ||
        wanted.height() + frame.top() + frame.bottom() > available.height()) {
        // Made normal again later, it takes the whole screen's room, centred, and not
        // the size it asked for beyond it.
        QRect normal(QPoint(0, 0), wanted);
        normal.moveCenter(available.center());
        w->setGeometry(placement::fitInside(normal, frame, available, minimumOf(w)));
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        return true;
    }
    w->resize(wanted);
    return false;
}

bool WindowPlacement::restore(QWidget* w, QMargins frame) {
    const QSettings settings;
    const QString key = settingsKey(w->objectName());
    const QRect saved = settings.value(key + QStringLiteral("/geometry")).toRect();
    const bool maximized = settings.value(key + QStringLiteral("/maximized")).toBool();
    // The frame the desktop gave it last time, where the window is not decorated yet:
    // a guess would move a window left close to the screen's edge.
    const QVariantList margins = settings.value(key + QStringLiteral("/frame")).toList();
    const QWindow* handle = w->windowHandle();
    if ((!handle || handle->frameMargins().isNull()) && margins.size() == 4)
        frame = QMargins(margins[0].toInt(), margins[1].toInt(), margins[2].toInt(),
                         margins[3].toInt());
    if (!saved.isValid())
        return false;
    const QRect framed = saved.marginsAdded(frame);
    const QList<QRect> screens = availableAreas();
    if (!placement::titleBarOnScreen(framed, frame, screens))
        return false;
    // The screen holding the most of it.
    QRect available = screens.front();
    int most = -1;
    for (const QRect& s : screens) {
        const QRect common = s & framed;
        if (common.width() * common.height() > most) {
            most = common.width() * common.height();
            available = s;
        }
    }
    const QRect r = placement::fitInside(saved, frame, available, minimumOf(w));
    w->setGeometry(r);
    w->setProperty(kNormal, r);
    if (maximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    return true;
}

void WindowPlacement::remember(QWidget* w) {
    if (!keptInSettings(w))
        return;
    const QString name = w->objectName();
    const Qt::WindowStates state = w->windowState();
    const bool maximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state & Qt::WindowMinimized)
        return;
    if (!maximized)
        w->setProperty(kNormal, w->geometry());
    QRect normal = w->property(kNormal).toRect();
    if (!normal.isValid())
        normal = w->normalGeometry();
    QSettings settings;
    const QString key = settingsKey(name);
    // Only what changed: the file is written (and synced) whenever a value is set, and a
    // window shown where it was left changes nothing.
    const auto keep = [&settings](const QString& at, const QVariant& value) {
        if (settings.value(at) != value)
            settings.setValue(at, value);
    };
    keep(key + QStringLiteral("/geometry"), normal);
    keep(key + QStringLiteral("/maximized"), maximized);
    if (const QWindow* h = w->windowHandle(); h && !maximized && !h->frameMargins().isNull()) {
        const QMargins m = h->frameMargins();
        keep(key + QStringLiteral("/frame"),
             QVariantList{m.left(), m.top(), m.right(), m.bottom()});
    }
}

void keepInViewBeside(QWidget* window, const QStringList& parts) {
    window->setProperty(kKeepInView, parts);
}

Qt::WindowFlags besideMainFlags(const QWidget* parent) {
    if (!parent)
        return Qt::Window;
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

} // namespace ui
