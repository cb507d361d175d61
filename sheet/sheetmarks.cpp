/*
 * Decides the marks from plain values alone: the kind of control a field has settles whether its
 * text is read as a number, and the mode settles whether a change counts.
 */
#include "sheet/sheetmarks.h"

#include "calc/notanumber.h"
#include "sheet/fields.h"

namespace sheet {

bool isNumberField(std::string_view field) {
    const SheetControl* c = controlForField(field);
    return c && (c->kind == ControlKind::Edit || c->kind == ControlKind::Result);
}

QString numberMark(std::string_view field, const QString& text) {
    if (!isNumberField(field) || text.trimmed().isEmpty())
        return {};
    return QString::fromStdString(calc::numberReading(text.toStdString()));
}

bool notStoredMark(Mode mode, bool changed) {
    return mode == Mode::View && changed;
}

} // namespace sheet
