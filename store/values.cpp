/*
 * Turns the text of an entry into a stored value and a stored value back into text. On the way in,
 * canonicalText checks an entry and gives its standard form, and bindValue then binds that form to
 * a statement. On the way out, readColumn and readValue share numberRead, so a result column and a
 * function argument follow the same rules. The number kept beside the text lets singleOf round
 * from the stored value instead of from shortened digits.
 */
#include "store/values.h"

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

#include "calc/numbers.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

namespace {
bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

[[noreturn]] void refuse(std::string_view field, const std::string& takes, const std::string& text,
                         std::string_view why) {
    throw Error("The field " + inQuotes(field) + " takes " + takes + "; " +
                inQuotes(shownText(text)) + std::string(why));
}
// A stored number as the field's type writes it: true when that gives its text, false
// where SQLite's own rendering of the value is the text (a field of another type).
bool numberRead(double d, FieldType type, StoredValue& v) {
    // The number is kept even when this returns false. An Integer field thus gets its text from
    // SQLite and still hands its number to singleOf. False also follows when the digit functions
    // give no text.
    v.number = d;
    if (type == FieldType::Single)
        v.text = calc::sevenDigitText(d);
    else if (type == FieldType::Double)
        v.text = calc::fifteenDigitText(d);
    return v.text.has_value();
}
} // namespace

std::string shownText(const std::string& text) {
    constexpr std::size_t kMax = 40;
    if (text.size() <= kMax)
        return text;
    // The byte at the cut is the first one dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx) the cut moves back to the lead byte, so a two-byte character at bytes 39 and 40
    // is left out whole and 39 bytes remain.
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

StoredValue readColumn(sqlite3_stmt* st, int col, FieldType type) {
    StoredValue v;
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return v;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (numberRead(sqlite3_column_double(st, col), type, v))
            return v;
        break; // SQLite's own rendering below
    default:
        break;
    }
    // The text is fetched before its length, because this call may convert the value and
    // sqlite3_column_bytes then counts the converted UTF-8 bytes. A null pointer, as for an empty
    // blob, becomes empty text, which stays distinct from Null.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    v.text = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
    return v;
}

StoredValue readValue(sqlite3_value* value, FieldType type) {
    // As readColumn, step for step: a column and a function's argument give the same text.
    StoredValue v;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return v;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (numberRead(sqlite3_value_double(value), type, v))
            return v;
        break;
    default:
        break;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
    v.text = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
    return v;
}

std::optional<float> singleOfText(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    const auto v = calc::readStrict(*text);
    return v ? calc::toSingle(*v) : std::nullopt;
}

std::optional<float> singleOf(const StoredValue& value) {
    if (value.number)
        return calc::toSingle(*value.number);
    return singleOfText(value.text);
}

bool isTextType(FieldType type) {
    return type == FieldType::Text || type == FieldType::Memo;
}

bool isBlankText(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

// The length is checked first, so the fixed positions below lie inside the text. February gains a
// day in a leap year: 2024-02-29 passes, while 2023-02-29 and 1900-02-29 do not.
bool isIsoDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    auto num = [&](std::size_t from, std::size_t len, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + len; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= kDays[m - 1] + ((m == 2 && isLeap(y)) ? 1 : 0);
}

std::optional<std::string> canonicalText(std::string_view field, FieldType type,
                                         const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    // Text types leave before the blank test, so two spaces stay two spaces in a Text field but
    // become Null in a Date or a number field.
    if (isTextType(type))
        return text;
    if (isBlankText(*text))
        return std::nullopt;
    const std::string& t = *text;
    switch (type) {
    case FieldType::Integer: {
        const auto v = calc::readStrict(t);
        // A value equal to its own floor is whole, so 12.0 becomes "12" and 12.5 is refused here.
        // The range is tested before the cast to int, which is undefined for a double that int
        // cannot hold.
        if (!v || std::floor(*v) != *v)
            refuse(field, "a whole number", t, " is not one.");
        if (*v < -32768.0 || *v > 32767.0)
            refuse(field, "a whole number from -32768 to 32767", t, " is outside.");
        return std::to_string(static_cast<int>(*v));
    }
    case FieldType::Single:
    case FieldType::Double: {
        const auto v = calc::readStrict(t);
        if (!v)
            refuse(field, "a number", t, " is not one.");
        // Both forms refuse what overflows the field's precision.
        auto s = type == FieldType::Single ? calc::sevenDigitText(*v) : calc::fifteenDigitText(*v);
        if (!s)
            throw Error("The number " + inQuotes(shownText(t)) + " is too large for the field " +
                        inQuotes(field) + ".");
        return s;
    }
    case FieldType::Date:
        if (!isIsoDate(t))
            refuse(field, "a date written YYYY-MM-DD", t, " is not one.");
        return t;
    default:
        return t;
    }
}

void bindValue(Statement& st, int param, FieldType type, const std::optional<std::string>& text) {
    if (!text || (!isTextType(type) && isBlankText(*text))) {
        st.bindNull(param);
        return;
    }
    if (isTextType(type) || type == FieldType::Date) {
        st.bind(param, std::string_view(*text));
        return;
    }
    const auto v = calc::readStrict(*text);
    // Nothing is thrown from here on: text that does not read as a number, or a Single that
    // toSingle cannot give, is bound as Null. The messages for such entries come from
    // canonicalText, which therefore has to run first.
    if (!v) {
        st.bindNull(param);
        return;
    }
    switch (type) {
    case FieldType::Integer:
        st.bind(param, static_cast<std::int64_t>(*v));
        break;
    case FieldType::Single: {
        // The double of the float, so the stored value is the Single exactly.
        const auto f = calc::toSingle(*v);
        if (f)
            st.bind(param, static_cast<double>(*f));
        else
            st.bindNull(param);
        break;
    }
    default:
        st.bind(param, *v);
        break;
    }
}

} // namespace store
