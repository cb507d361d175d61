// Marks on a box that the racer should notice without being stopped: a number field
// whose text does not read wholly as a number, and a value changed where it is not
// stored. The run sheet's style or a window's style sheet draws them (properties `badNumber` and
// `notStored`); the box's tooltip says why. Nothing is refused or changed: the text stays as typed.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// How `text` reads when it does not read wholly as a number ("reads as 1"); empty for
// an empty text or one that is wholly a number.
QString numberReading(const QString& text);

// Marks `box` as holding `text` of a number field: marked when numberReading is not
// empty, plain again otherwise.
void markNumber(QWidget* box, const QString& text);

// A line edit of a number field, marked afresh whenever its text changes.
void watchNumberBox(QLineEdit* box);

// Marks `box` as showing a value that is not stored (or takes the mark away).
void markNotStored(QWidget* box, bool on);

// Marks a result that no car can run, `why` in its tooltip; an empty `why` takes the
// mark away.
void markUnrunnable(QWidget* box, const QString& why);

// Marks a result as worked out from readings that have changed since (a grey face).
void markOutOfDate(QWidget* box, bool on);

} // namespace ui
