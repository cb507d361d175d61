/*
 * Converts field values between the text the program works with and the types SQLite stores.
 * encodeFieldText checks text against its field's type and returns the form to keep, or throws an
 * Error naming the field and quoting the text. bindFieldValue puts such text on a statement
 * parameter, and decodeColumn turns a result column back into text plus, for numeric values, a
 * double. Binding reports no bad input: a number it cannot read becomes Null, so refusals have to
 * come from encodeFieldText first. No state is kept between calls.
 */
#include "store/fieldvalue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <sqlite3.h>

#include "calc/numbers.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

// Cut never inside a UTF-8 character.
std::string shownText(const std::string& text) {
    constexpr std::size_t kMax = 40;
    if (text.size() <= kMax)
        return text;
    // The limit counts bytes, not characters. Bytes of the form 10xxxxxx continue a character, so
    // the cut moves back to its lead byte: with a two-byte character at bytes 39 and 40, cut goes
    // from 40 to 39 and the whole character is dropped.
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

// True for an empty string as well.
bool isBlankText(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

bool isText(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}

namespace {
bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

bool isIsoDate(std::string_view s) {
    // The length is tested first, which makes every fixed index below valid.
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
    // February gains a day in leap years: 2024-02-29 passes (28 + 1), 1900-02-29 does not, as 1900
    // divides by 100 but not by 400.
    return d <= kDays[m - 1] + ((m == 2 && isLeap(y)) ? 1 : 0);
}

std::string encodeFieldText(std::string_view field, FieldType type, const std::string& text) {
    const std::string t = shownText(text);
    const std::string& raw = text;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return raw;
    case FieldType::Integer: {
        const auto v = calc::readStrict(raw);
        // A value of 12.5 is refused because its floor is 12.
        if (!v || std::floor(*v) != *v)
            throw Error("The field " + inQuotes(field) + " takes a whole number; " + inQuotes(t) +
                        " is not one.");
        // The range must be checked before the cast below, since converting a double that does not
        // fit an int is undefined.
        if (*v < -32768.0 || *v > 32767.0)
            throw Error("The field " + inQuotes(field) + " takes a whole number from -32768 to " +
                        "32767; " + inQuotes(t) + " is outside.");
        return std::to_string(static_cast<int>(*v));
    }
    case FieldType::Single: {
        const auto v = calc::readStrict(raw);
        if (!v)
            throw Error("The field " + inQuotes(field) + " takes a number; " + inQuotes(t) +
                        " is not one.");
        // sevenDigitText rounds to single precision itself and refuses what overflows it
        // (a plain cast of such a double to float would be undefined).
        const auto s = calc::sevenDigitText(*v);
        if (!s)
            throw Error("The number " + inQuotes(t) + " is too large for the field " +
                        inQuotes(field) + ".");
        return *s;
    }
    case FieldType::Double: {
        const auto v = calc::readStrict(raw);
        if (!v)
            throw Error("The field " + inQuotes(field) + " takes a number; " + inQuotes(t) +
                        " is not one.");
        const auto s = calc::fifteenDigitText(*v);
        if (!s)
            throw Error("The number " + inQuotes(t) + " is too large for the field " +
                        inQuotes(field) + ".");
        return *s;
    }
    case FieldType::Date:
        if (!isIsoDate(raw))
            throw Error("The field " + inQuotes(field) + " takes a date written YYYY-MM-DD; " +
                        inQuotes(t) + " is not one.");
        return raw;
    }
    return raw;
}

void bindFieldValue(Statement& st, int param, FieldType type,
                    const std::optional<std::string>& text) {
    if (!text) {
        st.bindNull(param);
        return;
    }
    if (isText(type) || type == FieldType::Date) {
        // Only a blank date becomes Null; blank Text and Memo values are stored as they stand.
        if (type == FieldType::Date && isBlankText(*text))
            st.bindNull(param);
        else
            st.bind(param, std::string_view(*text));
        return;
    }
    const auto v = calc::readStrict(*text);
    if (!v) {
        st.bindNull(param); // blank: Null
        return;
    }
    switch (type) {
    case FieldType::Integer:
        // The cast drops any fraction and checks no range; it expects a value as encodeFieldText
        // returns it, whole and within 16 bits.
        st.bind(param, static_cast<std::int64_t>(*v));
        break;
    case FieldType::Single:
        // The double of the float, so the stored value is the Single exactly.
        st.bind(param, static_cast<double>(static_cast<float>(*v)));
        break;
    default:
        st.bind(param, *v);
        break;
    }
}

void decodeColumn(sqlite3_stmt* st, int col, FieldType type, std::optional<std::string>& text,
                  std::optional<double>& number) {
    number.reset();
    // Branches on how this value is actually stored, not on the field's type, since SQLite can
    // hold text in a numeric column. Such text is returned with number left empty.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        // An absent text means Null, distinct from an empty string.
        text.reset();
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, col);
        number = d;
        if (auto t = numberText(type, d)) {
            text = std::move(t);
            return;
        }
        break; // SQLite's own rendering below
    }
    default:
        break;
    }
    // The text must be fetched before its byte count, because fetching may convert the value and
    // change its length. The explicit length also keeps embedded zero bytes.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    text = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

} // namespace store
