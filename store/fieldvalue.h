// How a field's value passes between a text and SQLite: the checks a typed value
// meets, the binding of a checked text and the text a stored value shows. Shared by
// record sets and the CSV import and export (internal to the store).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/runtable.h"

struct sqlite3_stmt;

namespace store {

class Statement;

bool isBlankText(std::string_view s);
// A value as a message shows it: a long one (a 1 MB cell of a file) cut short.
std::string shownText(const std::string& text);
bool isText(FieldType t);
// 'YYYY-MM-DD', a real calendar date, nothing else.
bool isIsoDate(std::string_view s);

// The canonical text `text` is stored under in field `field` of type `type`. Throws
// store::Error naming the field and the value when the text does not suit it (an
// Integer outside -32768..32767, a bad date, a non-number in a Single): refused, never
// wrapped. A long value is cut short in the message.
std::string encodeFieldText(std::string_view field, FieldType type, const std::string& text);

// Binds a text already checked by encodeFieldText as the field stores it (blank
// numbers and dates as Null).
void bindFieldValue(Statement& st, int param, FieldType type,
                    const std::optional<std::string>& text);

// A column of a result row as the text the field shows; `number` keeps a stored
// number exactly (a Single's 7-digit text alone would not give the float back).
void decodeColumn(sqlite3_stmt* st, int col, FieldType type, std::optional<std::string>& text,
                  std::optional<double>& number);

} // namespace store
