// How the run sheet fits the screen it is on: every box wide enough for the widest
// text its field can show, the sheet scrolling where the screen is too small, the
// keys a racer reaches without the mouse, and buttons that do their job once.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "sheet/sheetbuilder.h"

namespace sheet {

namespace {

// Qt's own line edit keeps two pixels beside its text and one for the cursor.
constexpr int kLineEditTextMargin = 2 * 2 + 1;

int lineEditWidthFor(const QLineEdit* e, int textWidth) {
    const QMargins tm = e->textMargins();
    const QMargins cm = e->contentsMargins();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    const QSize contents(textWidth + kLineEditTextMargin + tm.left() + tm.right() + cm.left() +
                             cm.right(),
                         e->fontMetrics().height());
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, e).width();
}

// Shows a widget's key beside its tooltip while the tooltip itself, which names the
// command, stays as it is: "Edit files (F2)".
class KeyTips : public QObject {
public:
    explicit KeyTips(QObject* parent) : QObject(parent) {}
    void add(QWidget* w, const QKeySequence& key) {
        keys_.insert(w, key);
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { keys_.remove(w); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !keys_.contains(w))
            return false;
        QString tip = w->toolTip();
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction())
            tip = b->defaultAction()->toolTip();
        else if (auto* p = qobject_cast<QPushButton*>(w); p && tip.isEmpty())
            tip = p->text();
        tip += QStringLiteral(" (") + keys_.value(w).toString(QKeySequence::NativeText) +
               QLatin1Char(')');
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, w);
        return true;
    }

private:
    QHash<QWidget*, QKeySequence> keys_;
};

// The widest texts a control shows within the valid ranges (its box is at least as
// wide as each of them); empty for controls without such a rule.
QStringList widestTexts(const QString& control) {
    QStringList out;
    const std::string name = control.toStdString();
    if (const SheetControl* c = sheetControl(name); c && c->control == name)
        for (const std::string_view s : c->widest)
            if (!s.empty())
                out << QString::fromLatin1(s.data(), qsizetype(s.size()));
    return out;
}

} // namespace

void SheetBuilder::fitWidestTexts() {
    for (const auto& entry : kSheetControls) {
        if (entry.widest[0].empty())
            continue;
        const QString name =
            QString::fromLatin1(entry.control.data(), qsizetype(entry.control.size()));
        QWidget* w = s_.controls_.value(name);
        if (!w)
            continue;
        w->ensurePolished();
        int text = 0;
        for (const QString& s : widestTexts(name))
            text = std::max(text, w->fontMetrics().horizontalAdvance(s));
        int need = 0;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            need = lineEditWidthFor(e, text);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            const QMargins m = l->contentsMargins();
            need = text + m.left() + m.right() + 2 * l->frameWidth() + 2 * l->margin() +
                   2 * l->indent();
        }
        if (need > w->minimumWidth()) {
            // A fixed width grows with the text; a minimum one stays a minimum.
            if (w->maximumWidth() == w->minimumWidth())
                w->setFixedWidth(need);
            else
                w->setMinimumWidth(need);
            // The cell it shares with its query box is as wide as it, so the query box
            // lies exactly over it.
            if (w->parentWidget() && w->parentWidget()->maximumWidth() < need)
                w->parentWidget()->setMaximumWidth(w->maximumWidth());
        }
    }
    // Widgets not shown yet do not tell their layouts of a new minimum: every layout
    // works its sizes out afresh.
    for (QWidget* w : s_.findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : s_.findChildren<QLayout*>())
        l->invalidate();
}

namespace {

// Runs `work` whenever the widget it watches is resized.
class OnResize : public QObject {
public:
    OnResize(QObject* parent, std::function<void()> work)
        : QObject(parent), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            work_();
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

namespace {

// Scrolls `area` so that the whole of `w` is in view where it fits (its left and top
// edges first where it does not). Qt's own ensureWidgetVisible brings only a text box's
// cursor into view, which leaves a right-aligned box mostly cut off.
void scrollWholeIntoView(QScrollArea* area, QWidget* w, int margin) {
    QWidget* content = area->widget();
    if (!content || !content->isAncestorOf(w))
        return;
    const QRect r = QRect(w->mapTo(content, QPoint(0, 0)), w->size())
                        .adjusted(-margin, -margin, margin, margin);
    const QSize view = area->viewport()->size();
    auto bring = [](QScrollBar* bar, int low, int high, int room) {
        if (low < bar->value())
            bar->setValue(low);
        else if (high > bar->value() + room)
            bar->setValue(std::min(low, high - room));
    };
    bring(area->horizontalScrollBar(), r.left(), r.right() + 1, view.width());
    bring(area->verticalScrollBar(), r.top(), r.bottom() + 1, view.height());
}

} // namespace

void SheetBuilder::showDecorationWhereRoom() {
    // The logo and the support text are decoration: they take the room the boxes leave
    // and go where there is none, so they never cost the racer a scroll bar.
    QWidget* boxes = s_.scroll_->widget();
    if (!s_.sideColumn_ || !boxes || !boxes->layout())
        return;
    auto fit = [&s_ = s_, boxes] {
        const int spacing =
            std::max(0, boxes->style()->layoutSpacing(QSizePolicy::DefaultType,
                                                      QSizePolicy::DefaultType, Qt::Horizontal));
        const QSize side = s_.sideColumn_->sizeHint();
        const int sideWidth = side.width() + spacing + 8;
        QSize need = boxes->layout()->minimumSize();
        if (!s_.sideColumn_->isHidden())
            need.rwidth() -= sideWidth;
        const QSize view = s_.scroll_->maximumViewportSize();
        if (s_.airPanel_) {
            // The air figures fold away first where the boxes are taller than the view.
            if (!s_.airPanel_->isSqueezed() && need.height() > view.height())
                s_.airPanel_->squeeze(true);
            else if (s_.airPanel_->isSqueezed() &&
                     need.height() + s_.airPanel_->figuresHeight() <= view.height())
                s_.airPanel_->squeeze(false);
        }
        const bool room = view.width() >= need.width() + sideWidth &&
                          view.height() >= std::max(need.height(), side.height());
        if (room == s_.sideColumn_->isHidden())
            s_.sideColumn_->setVisible(room);
    };
    auto* watcher = new OnResize(&s_, fit);
    s_.scroll_->viewport()->installEventFilter(watcher);
    boxes->installEventFilter(watcher);
}

void SheetBuilder::followFocus() {
    // Where the boxes do not all fit, the one with the cursor is scrolled into view:
    // after Add and Save, on Tab and on a click alike.
    QObject::connect(qApp, &QApplication::focusChanged, &s_, [&s_ = s_](QWidget*, QWidget* now) {
        if (now && now->window() == &s_ && s_.scroll_->widget() &&
            s_.scroll_->widget()->isAncestorOf(now))
            scrollWholeIntoView(s_.scroll_, now, 8);
    });
}

namespace {

// The buttons' second click of a double click is no second press: the second press
// arrives as a press of its own, and is dropped with its release when it follows the
// last click within the desktop's double-click time.
class ClickOnce : public QObject {
public:
    explicit ClickOnce(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* b = qobject_cast<QPushButton*>(watched);
        if (!b || b->focusPolicy() != Qt::TabFocus)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonPress: {
            const auto t = static_cast<QMouseEvent*>(event)->timestamp();
            if (lastClicked_ == b && t >= lastRelease_ &&
                t - lastRelease_ < ulong(QApplication::doubleClickInterval())) {
                dropRelease_ = true;
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (dropRelease_) {
                dropRelease_ = false;
                return true;
            }
            lastClicked_ = b;
            lastRelease_ = static_cast<QMouseEvent*>(event)->timestamp();
            return false;
        default:
            return false;
        }
    }

private:
    QObject* lastClicked_ = nullptr; // the button last clicked, and when it was let go
    ulong lastRelease_ = 0;
    bool dropRelease_ = false;
};

} // namespace

void SheetBuilder::installKeyboardFlow() {
    // Shortcuts that work wherever the cursor is: none of them is a key Qt's text boxes,
    // combo boxes or date boxes take for themselves on Linux, Windows or macOS (Ctrl+E
    // is "end of line" in a Linux text box, so Edit is F2; Ctrl+E stays for the
    // keyboard outside a box). Each tooltip names its key.
    auto* tips = new KeyTips(&s_);
    const std::pair<const char*, QList<QKeySequence>> keys[] = {
        {"view", {QKeySequence(Qt::Key_F5)}},
        {"edit", {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {"add", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {"query", {QKeySequence(Qt::CTRL | Qt::Key_F)}},
    };
    for (const auto& [key, seqs] : keys) {
        QAction* a = s_.keys_.value(QString::fromLatin1(key));
        a->setShortcuts(seqs);
        a->setShortcutContext(Qt::WindowShortcut);
        if (QWidget* b = s_.toolbar_->widgetForAction(a))
            tips->add(b, seqs.front());
    }
    const std::pair<QPushButton*, QKeySequence> buttons[] = {
        {s_.saveButton_, QKeySequence(Qt::CTRL | Qt::Key_S)},
        // Escape (Cancel Edits or Quit 'ADD') asks first: guards.cpp.
        {s_.calculateButton_, QKeySequence(Qt::Key_F9)},
    };
    for (const auto& [button, seq] : buttons) {
        button->setShortcut(seq);
        tips->add(button, seq);
    }
    // After Calculate the predictions are in sight, also on a screen that scrolls.
    QObject::connect(s_.calculateButton_, &QPushButton::clicked, &s_, [&s_ = s_] {
        s_.scroll_->ensureWidgetVisible(s_.control(controlOf("predts")));
    });
    const std::pair<const char*, QKeySequence> moves[] = {
        {"navfirst", QKeySequence(Qt::ALT | Qt::Key_Home)},
        {"navprev", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {"navnext", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {"navlast", QKeySequence(Qt::ALT | Qt::Key_End)},
    };
    for (const auto& [name, seq] : moves)
        if (auto* b = qobject_cast<QToolButton*>(s_.controls_.value(QString::fromLatin1(name)))) {
            b->setShortcut(seq);
            tips->add(b, seq);
        }

    // A click does not leave the focus on a button, so a stray Space or Enter cannot
    // press it again; the keyboard still reaches each button with Tab.
    auto* once = new ClickOnce(&s_);
    for (auto* b : {s_.calculateButton_, s_.saveButton_, s_.cancelEditsButton_, s_.quitAddButton_,
                    s_.deleteButton_, s_.startQueryButton_, s_.returnButton_}) {
        b->setFocusPolicy(Qt::TabFocus);
        // The second click of a double click is not a second press.
        b->installEventFilter(once);
    }
}

void RunSheet::focusFirstField() {
    // The first box of the sheet, or the query box over it.
    const SheetControl& first = kSheetControls.front();
    const std::string_view name = session_.mode() == Mode::Query ? first.queryBox : first.control;
    if (QWidget* w = controls_.value(QString::fromLatin1(name.data(), qsizetype(name.size())))) {
        w->setFocus(Qt::OtherFocusReason);
        // Also when it held the cursor already and the view had moved away from it.
        scrollWholeIntoView(scroll_, w, 8);
    }
}

void RunSheet::markCurrentDatabase() {
    const QString current = currentRunDatabase();
    for (QAction* e : dbEntries_)
        e->setChecked(e->isVisible() && e->data().toString() == current);
}

QSize RunSheet::sizeHint() const {
    // As large as the sheet wants, within the screen it is shown on; on a large screen
    // the sheet takes more of it, and the boxes spread out.
    QSize want = QMainWindow::sizeHint();
    if (scroll_ && scroll_->widget()) // the scroll area hints at less than the boxes need
        want += (scroll_->widget()->sizeHint() - scroll_->sizeHint()).expandedTo(QSize(0, 0));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QSize room = s->availableGeometry().size();
        want = want.expandedTo(room * 0.8).boundedTo(room * 0.95);
    }
    return want;
}

} // namespace sheet
