/*
 * Keeps a box's marks as dynamic properties on the widget itself, so there is no separate table to
 * clean up. Each mark function compares the new value with the stored property, returns early if
 * nothing changed, and otherwise writes the properties before calling showMarks. That rebuilds the
 * whole tooltip from them and has the box drawn afresh, so marks can come and go in any order.
 */
#include "ui/marks.h"

#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "calc/notanumber.h"
#include "ui/sheetstyle.h"

namespace ui {

namespace {

constexpr const char* kBad = "badNumber";
constexpr const char* kReading = "numberReading";
constexpr const char* kNotStored = "notStored";
constexpr const char* kOwnTip = "ownToolTip";
constexpr const char* kUnrunnable = "unrunnable";
constexpr const char* kWhyUnrunnable = "whyUnrunnable";
constexpr const char* kOutOfDate = "outOfDate";

// The tooltip says every mark the box carries, then what it said before any mark.
void showMarks(QWidget* box) {
    // Taken once: even an empty tooltip is stored as a valid variant. Taken again, it would pick
    // up the mark lines joined below and repeat them.
    if (!box->property(kOwnTip).isValid())
        box->setProperty(kOwnTip, box->toolTip());
    QStringList tip;
    const QString reading = box->property(kReading).toString();
    if (!reading.isEmpty())
        tip << reading;
    const QString why = box->property(kWhyUnrunnable).toString();
    if (!why.isEmpty())
        tip << why;
    if (box->property(kOutOfDate).toBool())
        tip << QStringLiteral("Worked out before the readings changed.");
    if (box->property(kNotStored).toBool())
        tip << QStringLiteral("Changed in VIEW: not stored.");
    const QString own = box->property(kOwnTip).toString();
    if (!own.isEmpty())
        tip << own;
    box->setToolTip(tip.join(QLatin1Char('\n')));
    // A style sheet's property selector is read when the widget is polished; the run
    // sheet's own style reads the marks as it draws, its colours are set here.
    if (box->style()->inherits("QStyleSheetStyle")) {
        box->style()->unpolish(box);
        box->style()->polish(box);
        box->update();
    } else {
        showSheetMarks(box);
    }
}

} // namespace

QString numberReading(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return QString::fromStdString(calc::numberReading(text.toStdString()));
}

void markNumber(QWidget* box, const QString& text) {
    const QString reading = numberReading(text);
    // An unset property reads as an empty string, so a fresh box holding a good number is not
    // restyled.
    if (reading == box->property(kReading).toString())
        return;
    box->setProperty(kBad, !reading.isEmpty());
    box->setProperty(kReading, reading);
    showMarks(box);
}

void watchNumberBox(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box](const QString& text) { markNumber(box, text); });
    // textChanged tells only of later changes, so the text already in the box is marked here.
    markNumber(box, box->text());
}

void markNotStored(QWidget* box, bool on) {
    if (box->property(kNotStored).toBool() == on)
        return;
    box->setProperty(kNotStored, on);
    showMarks(box);
}

void markUnrunnable(QWidget* box, const QString& why) {
    if (box->property(kWhyUnrunnable).toString() == why)
        return;
    // Derived from `why`, so flag and reason cannot disagree; a changed reason still refreshes the
    // tooltip.
    box->setProperty(kUnrunnable, !why.isEmpty());
    box->setProperty(kWhyUnrunnable, why);
    showMarks(box);
}

void markOutOfDate(QWidget* box, bool on) {
    if (box->property(kOutOfDate).toBool() == on)
        return;
    box->setProperty(kOutOfDate, on);
    showMarks(box);
}

} // namespace ui
