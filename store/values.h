// The value codec: how a field's text becomes a stored value and a stored value the
// text a field shows. Every reader and writer of stored values in the store uses it,
// so a Single, a date or a 16-bit number reads the same wherever it is read.
// Internal to the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/runtable.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace store {

class Statement;

// A stored value as read: the text the field shows (none for Null) and, for a
// stored number, the number itself (a Single's 7-digit text alone would not give
// the float back).
struct StoredValue {
    std::optional<std::string> text;
    std::optional<double> number;
};

// Column `col` of the current result row of `st`, read as a field of `type`.
StoredValue readColumn(sqlite3_stmt* st, int col, FieldType type);
// The same into the caller's own slots, for rows read many at a time.
inline void readColumnInto(sqlite3_stmt* st, int col, FieldType type,
                           std::optional<std::string>& text, std::optional<double>& number) {
    StoredValue v = readColumn(st, col, type);
    text = std::move(v.text);
    number = v.number;
}

// The same reading of a value handed to an SQL function of the store's own.
StoredValue readValue(sqlite3_value* value, FieldType type);

// A value as a message shows it: a long one (a 1 MB cell of a file) cut short, never
// inside a UTF-8 character.
std::string shownText(const std::string& text);

// The one reading of a stored Single: a stored number rounded to single precision, a
// text read strictly; no value for Null, a text that is no number, or a number
// beyond single precision.
std::optional<float> singleOf(const StoredValue& value);
std::optional<float> singleOfText(const std::optional<std::string>& text);

// Text and Memo fields keep any text as it is.
bool isTextType(FieldType type);
// Only spaces, tabs and line feeds (or nothing): an empty entry.
bool isBlankText(std::string_view text);
// 'YYYY-MM-DD', a real calendar date from year 1, nothing else.
bool isIsoDate(std::string_view text);

// The text a field of `type` shows for the entry `text`: Text and Memo as typed, a
// blank entry of any other type as Null, otherwise the canonical text of the value.
// Throws store::Error (naming `field`) when the text does not suit the field: an
// Integer outside -32768..32767, a date that is none, a number too large for a Single.
std::optional<std::string> canonicalText(std::string_view field, FieldType type,
                                         const std::optional<std::string>& text);

// Binds an entry (already checked by canonicalText) as the field stores it: text as
// text, numbers as numbers, a Single as the exact double of its float.
void bindValue(Statement& st, int param, FieldType type, const std::optional<std::string>& text);

} // namespace store
