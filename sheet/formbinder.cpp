/*
 * Keeps the run on the form and the widgets showing it in step. bind() ties a box to its field and
 * passes the box's changes to the form; the form's changed signal comes back through show(), which
 * writes the boxes and the mirror labels. While show() writes a box, writing_ is set so that the
 * box's own signals are not taken for new input. The lane box stands apart: its text waits there
 * until takeLane() hands it over.
 */
#include "sheet/formbinder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "sheet/runform.h"
#include "ui/textwrap.h"

namespace sheet {

namespace {
constexpr const char* kIsoDate = "yyyy-MM-dd";

QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
} // namespace

FormBinder::FormBinder(RunForm& form, QObject* parent) : QObject(parent), form_(form) {
    connect(&form_, &RunForm::changed, this, &FormBinder::show);
}

QString FormBinder::boxText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return ui::boxText(p);
    // The picker cannot be blank, so its minimum date stands for no date and reads as an empty
    // text.
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date() == d->minimumDate() ? QString()
                                             : d->date().toString(QString::fromLatin1(kIsoDate));
    return {};
}

void FormBinder::setBoxText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        // setText() leaves the cursor at the end, which would scroll a long text so that its start
        // is hidden.
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        ui::setBoxText(p, text);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        // An empty or unreadable text gives an invalid date and so the minimum date, which
        // boxText() reads back as empty.
        const QDate date = QDate::fromString(text, QString::fromLatin1(kIsoDate));
        d->setDate(date.isValid() ? date : d->minimumDate());
    }
}

void FormBinder::bind(std::string_view field, QWidget* box) {
    // An unknown field or a null box is ignored without a message.
    const RunField* f = runField(field);
    if (!f || !box)
        return;
    field = f->field; // the table's own view, which outlives the caller's
    boxes_.emplace_back(field, box);
    if (auto* c = qobject_cast<QComboBox*>(box)) {
        // One lane box is remembered, so a second combo box bound would take its place. It must be
        // editable, as lineEdit() is null otherwise.
        laneBox_ = c;
        // Typing or picking a lane is the racer's; the form takes it with takeLane().
        const auto note = [this] {
            if (!form_.loading() && !writing_)
                form_.noteTyped();
        };
        connect(c->lineEdit(), &QLineEdit::textEdited, this, note);
        connect(c, &QComboBox::activated, this, note);
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        // Typed by the racer, or set by a command of the sheet on the box itself.
        connect(e, &QLineEdit::textEdited, this, [this, field, e] { typed(field, e); });
        // setText() emits textChanged but not textEdited, so a text set by code reaches the form
        // as a rule's, not as the racer's.
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!writing_)
                form_.set(field, text, Origin::Rule);
        });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        // This signal and dateChanged do not tell typing from a write by code, so a change made
        // outside show() counts as the racer's.
        connect(p, &QPlainTextEdit::textChanged, this, [this, field, p] { typed(field, p); });
    } else if (auto* d = qobject_cast<QDateEdit*>(box)) {
        connect(d, &QDateEdit::dateChanged, this, [this, field, d] { typed(field, d); });
    }
}

void FormBinder::typed(std::string_view field, const QWidget* box) {
    if (!writing_)
        form_.set(field, boxText(box), Origin::Racer);
}

void FormBinder::makeMirrors(QWidget* owner) {
    for (const auto& m : kMirrorLabels) {
        auto* l = new QLabel(owner);
        l->setObjectName(qs(m.objectName));
        // Plain text keeps a value that looks like markup from being rendered as such.
        l->setTextFormat(Qt::PlainText);
        l->hide();
        l->setText(form_.value(m.field));
        mirrors_.emplace_back(m.field, l);
    }
}

// The form changed a field: its boxes show it. A box that shows the text in a form of
// its own (a date, line breaks of the comments) makes that the field's text, as the
// run shows it when just loaded.
void FormBinder::show(const QString& field, Origin origin) {
    const std::string name = field.toStdString();
    const QString text = form_.value(name);
    for (const auto& [f, w] : boxes_) {
        // A box already showing the text is left alone. While the racer types, the form's answer
        // would otherwise rewrite the box and throw the cursor back to the start.
        if (f != name || boxText(w) == text)
            continue;
        writing_ = true;
        setBoxText(w, text);
        writing_ = false;
        // Reading the box back catches a text it could not show as given: one that is no date
        // leaves the picker at its minimum, so the field becomes empty. The lane box is left out
        // because its text goes to the form through takeLane().
        if (w != laneBox_ && boxText(w) != text)
            form_.set(f, boxText(w), origin);
    }
    for (const auto& [f, l] : mirrors_)
        if (f == name)
            l->setText(text);
}

QWidget* FormBinder::box(std::string_view field) const {
    for (const auto& [f, w] : boxes_)
        if (f == field)
            return w;
    return nullptr;
}

std::string_view FormBinder::fieldOf(const QWidget* box) const {
    for (const auto& [f, w] : boxes_)
        if (w == box)
            return f;
    return {};
}

void FormBinder::takeLane() {
    if (laneBox_ && !form_.loading())
        form_.set(fieldOf(laneBox_), laneBox_->currentText(), Origin::Rule);
}

bool FormBinder::laneUntaken() const {
    return laneBox_ && laneBox_->currentText() != form_.value(fieldOf(laneBox_));
}

bool FormBinder::differsFromShown(const QWidget* box) const {
    const std::string_view field = fieldOf(box);
    if (field.empty())
        return false;
    // The form may not have the lane typed yet, so the box's own text is compared; the other boxes
    // pass their changes on at once.
    if (box == laneBox_)
        return laneBox_->currentText() != form_.shownValue(field);
    return form_.isChanged(field);
}

} // namespace sheet
