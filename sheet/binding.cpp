// Bound controls: each shows one field of the current record as text and hands a
// changed text back to the record set as a pending value.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

#include "calc/numbers.h"
#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "ui/textwrap.h"

namespace sheet {

namespace {
constexpr const char* kIsoDate = "yyyy-MM-dd";
}

void RunSheet::bind(QWidget* widget, const QString& field) {
    bound_.push_back({field, widget, std::nullopt, std::nullopt});
    controls_.insert(widget->objectName(), widget);
}

QString RunSheet::widgetText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return ui::boxText(p);
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date() == d->minimumDate() ? QString()
                                             : d->date().toString(QString::fromLatin1(kIsoDate));
    return {};
}

void RunSheet::setWidgetText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        ui::setBoxText(p, text);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(kIsoDate));
        d->setDate(date.isValid() ? date : d->minimumDate());
    }
}

// An empty control leaves its field empty (Null).
std::optional<std::string> RunSheet::widgetValue(const QWidget* w) const {
    const QString text = widgetText(w);
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

QString RunSheet::controlText(const QString& name) const {
    const QWidget* w = controls_.value(name);
    return w ? widgetText(w) : QString();
}

void RunSheet::setControlText(const QString& name, const QString& text) {
    QWidget* w = controls_.value(name);
    if (!w)
        return;
    setWidgetText(w, text);
    afterLabelChange(name);
}

QWidget* RunSheet::control(std::string_view name) const {
    return controls_.value(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

QString RunSheet::controlText(std::string_view name) const {
    return controlText(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

void RunSheet::setControlText(std::string_view name, const QString& text) {
    setControlText(QString::fromLatin1(name.data(), qsizetype(name.size())), text);
}

void RunSheet::afterLabelChange(const QString& name) {
    const std::string n = name.toStdString();
    if (std::find(kOptionFlags.begin(), kOptionFlags.end(), n) != kOptionFlags.end()) {
        optionsFollowFlags();
    } else if (n == hiddenLabelOf("lane")) {
        // The lane list follows the hidden label whenever its caption changes.
        laneBox_->setEditText(controlText(hiddenLabelOf("lane")));
    }
}

void RunSheet::showCurrent() {
    showing_ = true;
    predtshint_->clear();
    for (auto& b : bound_) {
        b.shown = session_.value(b.field.toStdString());
        setWidgetText(b.widget, b.shown ? QString::fromStdString(*b.shown) : QString());
        b.displayed = widgetValue(b.widget);
    }
    optionsFollowFlags();
    laneBox_->setEditText(controlText(hiddenLabelOf("lane")));
    if (session_.mode() == Mode::Query)
        showQueryBoxes();
    showing_ = false;
    racerTyped_ = false;
    entry_.shown(readWeather());
    clearResultMarks();
    showAirOfReadings(); // the air of the run shown, never stored
    refreshMarks();
    emit runShown();
}

// Hands every changed text to the session as a pending value of the run shown. Nothing
// is handed over while the set is read-only: typing in VIEW changes only what is shown.
void RunSheet::flushControls() {
    if (!session_.takesValues())
        return;
    for (auto& b : bound_) {
        if (b.widget == laneBox_)
            continue; // the hidden label `lane` carries the lane
        auto v = widgetValue(b.widget);
        if (v != b.displayed) {
            session_.setValue(b.field.toStdString(), v);
            b.shown = v;
            b.displayed = v;
        }
    }
}

void RunSheet::optionsFollowFlags() {
    for (int i = 0; i < 3; ++i) {
        const QString flag = controlText(kOptionFlags[static_cast<std::size_t>(i)]);
        const bool on = calc::readLenient(flag.toStdString()) == 1.0;
        // Clearing a button of an exclusive group needs the group let go for a moment.
        baselineOptions_[i]->setAutoExclusive(false);
        baselineOptions_[i]->setChecked(on);
        baselineOptions_[i]->setAutoExclusive(true);
    }
}

} // namespace sheet
