// The marks that tell the racer without stopping them, decided without a window: a
// number box whose text is no number and how it reads, and a value changed in VIEW
// (shown, never stored). The window draws them on its boxes.
#pragma once

#include <QString>

#include <string_view>

#include "sheet/session.h"

namespace sheet {

// The field is shown in a number box: a text box of the sheet or a result.
bool isNumberField(std::string_view field);
// How the text of a number field reads when it is no number ("reads as 1"); empty for
// a number, a blank text and a field that takes no number.
QString numberMark(std::string_view field, const QString& text);
// A box showing other than the run held is marked as not stored only in VIEW, where
// nothing typed is stored.
bool notStoredMark(Mode mode, bool changed);

} // namespace sheet
