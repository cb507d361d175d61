// Marks and notes that tell the racer without stopping them: a number box whose text
// does not read wholly as a number, a value changed in VIEW (shown, never stored), the
// range end an entry rule kept in place of what was typed, and how the baseline
// buttons are used. None of them refuses or changes anything.
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>

#include "sheet/fields.h"
#include "sheet/formrules.h"
#include "sheet/runsheet.h"
#include "sheet/sheetmarks.h"
#include "ui/marks.h"
#include "ui/sheetstyle.h"

namespace sheet {

namespace {

// Calls `act` on a mouse press or a command key (Enter, a function key, Ctrl or Alt
// with a key) in `window`; typing a number in a box is no new action.
class ActionWatcher : public QObject {
public:
    ActionWatcher(QWidget* window, std::function<void()> act)
        : QObject(window), window_(window), act_(std::move(act)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_)
            return false;
        if (type == QEvent::KeyPress) {
            const auto* k = static_cast<const QKeyEvent*>(event);
            const bool command = k->text().isEmpty() || k->key() == Qt::Key_Return ||
                                 k->key() == Qt::Key_Enter ||
                                 (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (!command || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return false; // moving on is a focus change, seen there
        }
        act_();
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> act_;
};

} // namespace

void RunSheet::installMarks() {
    // Which fields are number boxes is the session's (sheetmarks): those the racer types
    // into are marked as they change, the results when a run is shown.
    for (const auto& c : kSheetControls)
        if (isNumberField(c.field))
            if (auto* e = qobject_cast<QLineEdit*>(control(c.control)))
                ui::watchNumberBox(e);

    // A change in VIEW shows on the box it was made in.
    for (const auto& box : binder_.boxes()) {
        QWidget* w = box.second;
        const auto changed = [this, w] { controlChanged(w); };
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, changed);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            connect(p, &QPlainTextEdit::textChanged, this, changed);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::editTextChanged, this, changed);
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            connect(d, &QDateEdit::dateChanged, this, changed);
    }

    // The note of a kept range stands in the row of the finishing buttons, which stays
    // in sight while the boxes scroll; it never widens the window.
    rangeNote_ = new QLabel(this);
    rangeNote_->setObjectName(QStringLiteral("rangenote"));
    rangeNote_->setTextFormat(Qt::PlainText);
    rangeNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rangeNote_->setWordWrap(true); // read whole at a large scale, never cut at the edge
    ui::dressSheetWidget(rangeNote_);
    for (auto* row : centralWidget()->findChildren<QBoxLayout*>()) {
        const int at = row->indexOf(quitAddButton_);
        if (at >= 0) {
            row->insertWidget(at + 1, rangeNote_, 1);
            for (int i = at + 2; i < row->count(); ++i)
                row->setStretch(i, 0); // the note takes the whole rest of the row
            break;
        }
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        const QWidget* either = from ? from : to;
        if (!either || either->window() != this)
            return;
        if (rangeNoteFresh_)
            rangeNoteFresh_ = false; // the very change that showed it
        else
            clearRangeNote();
    });
    actionWatcher_ = new ActionWatcher(this, [this] {
        if (!rangeNoteFresh_)
            clearRangeNote();
    });
    qApp->installEventFilter(actionWatcher_);
    connect(this, &RunSheet::modeChanged, this, [this] { clearRangeNote(); });

    // How the baseline buttons are used, where the racer meets them.
    for (int i = 0; i < 3; ++i)
        baselineOptions_[i]->setToolTip(optionUse(i));
}

// After a run is shown: nothing on screen differs from it, so no box is marked as not
// stored; the results (which the racer cannot type into) are read for the number mark.
void RunSheet::refreshMarks() {
    for (const auto& [field, w] : binder_.boxes())
        ui::markNotStored(w, false);
    for (const auto& c : kSheetControls)
        if (isNumberField(c.field) && !qobject_cast<QLineEdit*>(control(c.control)))
            ui::markNumber(control(c.control), controlText(c.control));
    markUnrunnableResults();
    clearRangeNote();
}

void RunSheet::controlChanged(QWidget* w) {
    if (form_.loading())
        return;
    ui::markNotStored(w, notStoredMark(session_.mode(), binder_.differsFromShown(w)));
}

void RunSheet::showRangeNote(const std::string& note) {
    rangeNote_->setText(QString::fromStdString(note));
    rangeNote_->setToolTip(rangeNote_->text()); // whole, where a narrow window cuts it
    rangeNoteFresh_ = true;
}

void RunSheet::clearRangeNote() {
    if (rangeNote_) {
        rangeNote_->clear();
        rangeNote_->setToolTip(QString());
    }
    rangeNoteFresh_ = false;
}

} // namespace sheet
