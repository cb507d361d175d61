/*
 * Turns a weather meter's exported text into readings whose figures stay as text, and supplies the
 * log times and station pressure they need. Bytes become UTF-8, then numbered lines, then cells
 * split at the separator the header uses. The header fixes which column holds what, an optional
 * units row adds units and the date form, and the rows give readings. Units are settled after the
 * rows are read, because a missing unit is judged from a column's values. Problems come back as an
 * error text in the result, and the log is set once nothing has failed.
 */
#include "calc/weatherlog.h"

#include "calc/csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace calc {

namespace {

// --- Text encodings ------------------------------------------------------------------

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Six bits of the code point go into each trailing byte, and the limits are where one, two or
    // three bytes stop being enough. For 0xB0, the degree sign, the result is C2 B0.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads two bytes at a time in the given order; an odd byte at the end is dropped. The byte order
// mark must already be cut off by the caller.
std::string fromUtf16(std::string_view data, bool bigEndian) {
    std::string out;
    out.reserve(data.size() / 2);
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(data[i]);
        const auto b = static_cast<unsigned char>(data[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // The bound keeps unit() within the data, since it reads the byte after i as well.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < data.size()) {
            const std::uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // A high and a low surrogate together carry 20 bits above 0x10000: D83D DE00 gives
                // 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i then passes over the low
                // half, so it is not written a second time.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, cp);
    }
    return out;
}

// The content as UTF-8: a byte order mark names the encoding; text that is not valid
// UTF-8 is taken as Latin-1, which is what the meters' PC software writes otherwise.
std::string toUtf8(std::string_view data) {
    if (data.size() >= 2 && data[0] == '\xFF' && data[1] == '\xFE')
        return fromUtf16(data.substr(2), false);
    if (data.size() >= 2 && data[0] == '\xFE' && data[1] == '\xFF')
        return fromUtf16(data.substr(2), true);
    // The mark has to go: left in front of the first line, it would keep isHeaderLine from
    // matching a header there.
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        data.remove_prefix(3);
    if (invalidUtf8At(data) == std::string_view::npos)
        return std::string(data);
    std::string out;
    out.reserve(data.size() + data.size() / 8);
    // A Latin-1 byte is its own code point. The cast to unsigned char matters, because a plain
    // char may be negative and would widen to a huge code point.
    for (const char c : data)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// --- Lines and cells -----------------------------------------------------------------

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns go along with the blanks, and the result is a view into the caller's text, so
// it lives no longer than that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// ASCII letters only and independent of the locale, so bytes of multi-byte UTF-8 characters pass
// through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits one line at `sep`; a cell in double quotes may hold the separator, and a
// doubled quote inside it stands for one. Blanks around a cell are dropped.
void splitLine(std::string_view line, char sep, std::vector<std::string>& cells) {
    // The vector is reused between lines, so views into its cells end with the next call. An empty
    // line gives one empty cell, and a separator at the end of a line gives a last empty cell.
    cells.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        std::string cell;
        // Only spaces are skipped here; a tab may be the separator itself, and skipping it would
        // lose an empty cell.
        while (i < n && line[i] == ' ')
            ++i;
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    // Two quotes in a row stand for one and the cell goes on, so "a""b" reads as
                    // a"b. A single quote ends the quoted part.
                    if (i + 1 < n && line[i + 1] == '"') {
                        cell.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.push_back(line[i++]);
            }
            // Anything after the closing quote up to the separator belongs to the cell.
            const std::size_t end = std::min(line.find(sep, i), n);
            cell.append(line.substr(i, end - i));
            i = end;
        } else {
            // find returns npos when no separator is left, and min turns that into the end of the
            // line.
            const std::size_t end = std::min(line.find(sep, i), n);
            cell.assign(line.substr(i, end - i));
            i = end;
        }
        cells.emplace_back(trim(cell));
        if (i >= n)
            break;
        ++i; // the separator
    }
}

// The text is a view into the decoded content, which must outlive it. The number counts from 1 and
// is what error messages and passed-over rows quote.
struct Line {
    std::string_view text;
    std::size_t number;
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // Line feed, carriage return and the pair of them each end one line; the pair is taken
        // together so the line numbers stay right. The end of the text closes a last line too, so
        // empty content still gives one empty line.
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back({text.substr(start, i - start), number});
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
            ++number;
        }
    }
    return lines;
}

// The first cell of a line without its quotes, lower case.
std::string firstCellLower(std::string_view line) {
    line = trim(line);
    std::string out;
    for (char c : line) {
        if (c == '"')
            continue;
        // The separator is not known until the header is found, so any of the three possible ones
        // ends the first cell.
        if (c == ',' || c == ';' || c == '\t')
            break;
        out.push_back(lower(c));
    }
    return out;
}

bool isHeaderLine(std::string_view line) {
    // A match at position 0 is enough, so a longer heading that begins this way counts as well.
    return firstCellLower(line).rfind("formatted date", 0) == 0;
}

// The separator the header uses: the first comma, semicolon or tab outside quotes.
char separatorOf(std::string_view header) {
    // Separators inside quotes belong to a name and do not count. A header with a single column
    // has none, and comma is then used.
    bool quoted = false;
    for (char c : header) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            return c;
    }
    return ',';
}

// --- Column names and units ------------------------------------------------------------

// A name as compared: lower-case letters and digits only, a unit in brackets left out.
std::string nameKey(std::string_view name, std::string* unit = nullptr) {
    // "Barometric Pressure (inHg)" gives the key barometricpressure and the unit inHg. Dropping
    // spaces and punctuation lets different spellings of a heading meet in one key.
    std::string key;
    int depth = 0;
    std::string bracket;
    for (char c : name) {
        if (c == '(' || c == '[') {
            ++depth;
            continue;
        }
        if (c == ')' || c == ']') {
            // Held at 0 so that a stray closing bracket does not make the next opening one count
            // for nothing.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth > 0) {
            bracket.push_back(c);
            continue;
        }
        c = lower(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key.push_back(c);
    }
    if (unit)
        *unit = std::string(trim(bracket));
    return key;
}

bool oneOf(const std::string& key, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

enum class Column { Time, Temperature, Humidity, Station, Barometric, Altitude, Other };

// Expects a key made by nameKey, so the names listed here must be lower case without spaces or
// punctuation. A new heading is supported by adding its key to one of the lists.
Column columnOf(const std::string& key) {
    if (key.rfind("formatteddate", 0) == 0)
        return Column::Time;
    if (oneOf(key, {"temperature", "temp", "airtemperature", "airtemp", "drybulbtemperature",
                    "drybulbtemp", "drybulb", "outdoortemperature"}))
        return Column::Temperature;
    if (oneOf(key, {"relativehumidity", "humidity", "rh", "relhumidity", "outdoorhumidity"}))
        return Column::Humidity;
    if (oneOf(key, {"stationpressure", "absolutepressure", "stationpress", "abspressure",
                    "absolutepress", "stationbaro", "absbaro"}))
        return Column::Station;
    if (oneOf(key, {"barometricpressure", "barometricpress", "baropressure", "baro",
                    "sealevelpressure", "barometer", "relativepressure", "relpressure"}))
        return Column::Barometric;
    if (oneOf(key, {"altitude", "elevation", "alt"}))
        return Column::Altitude;
    return Column::Other;
}

// A unit's letters in lower case: what is left of a mangled degree sign is dropped.
std::string unitLetters(std::string_view unit) {
    // The bytes of a degree sign, intact or not, are no ASCII letters, so a degree sign before F
    // leaves just f. An empty result means no unit was given, and the caller then judges by the
    // values.
    std::string out;
    for (char c : unit) {
        c = lower(c);
        if (c >= 'a' && c <= 'z')
            out.push_back(c);
    }
    return out;
}

// What a column can be written in. The log itself is given in mbar or inHg, so kPa figures are
// converted before they are stored.
enum class PressureIn { Mbar, InHg, KPa };

// --- Numbers -------------------------------------------------------------------------

// A cell as a number text with a decimal point; empty for no value ("--", blank, or
// text that is no number).
std::string numberText(std::string_view cell) {
    cell = trim(cell);
    if (cell.empty())
        return {};
    std::string s(cell);
    // With both marks present, 1.013,2 and 1,013.2 both become 1013.2. A comma alone is taken as
    // the decimal mark, so 21,5 becomes 21.5, and two commas without a point end as two points,
    // which the check below refuses.
    const bool comma = s.find(',') != std::string::npos;
    const bool point = s.find('.') != std::string::npos;
    if (comma && point) {
        // The later mark is the decimal one; the other groups thousands.
        const bool commaDecimal = s.rfind(',') > s.rfind('.');
        s.erase(std::remove(s.begin(), s.end(), commaDecimal ? '.' : ','), s.end());
        if (commaDecimal)
            std::replace(s.begin(), s.end(), ',', '.');
    } else if (comma)
        std::replace(s.begin(), s.end(), ',', '.');
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    std::size_t digits = 0;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !seenPoint)
            seenPoint = true;
        else
            return {};
    }
    // A lone sign or point passes the loop but holds no digit, so it counts as no value.
    if (digits == 0)
        return {};
    if (s[0] == '+')
        s.erase(0, 1);
    return s;
}

// Expects a text from numberText, where the point is the sole decimal mark: 29.92 has 2 and 1013
// has 0.
int decimalsOf(const std::string& text) {
    const auto p = text.find('.');
    return p == std::string::npos ? 0 : static_cast<int>(text.size() - p - 1);
}

std::string fixedText(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A small negative value can round to -0.0, and the sign is then dropped. -0.5 also begins
    // with -0 but is not zero, so it keeps its sign.
    if (s.rfind("-0", 0) == 0 && std::strtod(buf, nullptr) == 0.0)
        s.erase(0, 1);
    return s;
}

// Taken by value because nth_element reorders it. With an even count it gives the upper of the two
// middle values, so 10, 20, 30, 40 gives 30. A few wild readings hardly move it, which suits it to
// guessing a unit.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// About 33.865. toMbar multiplies by it and inLogUnit divides by it, so a pressure taken to mbar
// and back keeps its value.
constexpr double kMbarPerInHg = 1013.25 / 29.92;
constexpr double kMetresPerFoot = 0.3048;

double toMbar(double v, PressureIn u) {
    switch (u) {
    case PressureIn::InHg:
        return v * kMbarPerInHg;
    case PressureIn::KPa:
        return v * 10.0;
    case PressureIn::Mbar:
        break;
    }
    return v;
}

// --- Times -----------------------------------------------------------------------------

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; the callers test the month first in the same
// condition.
int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[static_cast<std::size_t>(m - 1)];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end. That way month lengths need no leap-year case.
    y -= m <= 2 ? 1 : 0;
    // Division rounds toward zero, so negative years are shifted first to make it round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The months from March on start at days 0, 31, 61 and so forth, which (153 * m + 2) / 5 gives
    // in whole numbers.
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4 and the day within it 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Which of day and month comes first in a date written without the year first, as
// the units row's date form tells it (empty: unknown).
enum class DayOrder { Unknown, DayFirst, MonthFirst };

// The first d, m or y in the form decides. A form with the year first needs no order, since
// readMeterTime knows such a date by its four-digit first number.
DayOrder dayOrderOf(std::string_view form) {
    for (char c : form) {
        c = lower(c);
        if (c == 'y')
            return DayOrder::Unknown;
        if (c == 'd')
            return DayOrder::DayFirst;
        if (c == 'm')
            return DayOrder::MonthFirst;
    }
    return DayOrder::Unknown;
}

// The order a date without the year first shows by a number past 12 in it.
DayOrder dayOrderOfDate(std::string_view text) {
    std::array<int, 2> n{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < n.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        int v = 0;
        // At most five digits are taken at once, which keeps v from overflowing on a long run of
        // digits.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 5)
            v = v * 10 + (text[i++] - '0');
        if (count == 0 && i - start == 4)
            return DayOrder::Unknown; // the year first
        n[count++] = v;
    }
    if (count < 2)
        return DayOrder::Unknown;
    // 25/03 can only be day first and 03/25 only month first; 03/04 tells nothing, and the caller
    // goes on to the next row.
    if (n[0] > 12 && n[1] <= 12)
        return DayOrder::DayFirst;
    if (n[1] > 12 && n[0] <= 12)
        return DayOrder::MonthFirst;
    return DayOrder::Unknown;
}

// A meter's time text: the date (year first, or day and month in the order the form
// gives), the time of day in 24 hours or 12 with AM/PM, seconds optional.
std::optional<LogTime> readMeterTime(std::string_view text, DayOrder order) {
    // Up to seven numbers are collected: three for the date, then hour, minute, second and a
    // fraction of a second that is not used. The digit widths are kept because they tell a
    // four-digit year from a day or month.
    std::array<int, 7> n{};
    std::array<std::size_t, 7> width{};
    std::size_t count = 0;
    char dateSep = 0;
    bool am = false, pm = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (count == n.size()) {
                ++i; // past the seconds' fraction: an offset from UTC, not the meter's time
                continue;
            }
            long v = 0;
            const std::size_t start = i;
            // Nine digits always fit in an int.
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9)
                v = v * 10 + (text[i++] - '0');
            n[count] = static_cast<int>(v);
            width[count] = i - start;
            ++count;
            if (count == 1 && i < text.size())
                dateSep = text[i];
            continue;
        }
        const char l = lower(c);
        // The word runs to the next space or comma, so a.m. is gathered whole before its points
        // are removed. Any other word starting with a or p makes the text no time.
        if (l == 'a' || l == 'p') {
            // AM, PM, a.m., p.m.
            std::string word;
            while (i < text.size() && text[i] != ' ' && text[i] != ',')
                word.push_back(lower(text[i++]));
            word.erase(std::remove(word.begin(), word.end(), '.'), word.end());
            if (word == "am")
                am = true;
            else if (word == "pm")
                pm = true;
            else
                return std::nullopt;
            continue;
        }
        // t and z are let through for times written like 2024-05-01T14:05Z; another letter means
        // this is no time, which is also how a units row is told from a reading.
        if (l >= 'a' && l <= 'z' && l != 't' && l != 'z')
            return std::nullopt;
        ++i;
    }
    // A date and at least hours and minutes are required.
    if (count < 5)
        return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (width[0] == 4) {
        year = n[0];
        month = n[1];
        day = n[2];
    } else {
        bool dayFirst = order == DayOrder::DayFirst;
        // With no known order, a point after the first number or a first number past 12 means day
        // first, otherwise month first. So 3/4/24 2:05 PM is 4 March 2024, 14:05, while 3.4.24 is
        // 3 April.
        if (order == DayOrder::Unknown)
            dayFirst = dateSep == '.' || n[0] > 12;
        day = dayFirst ? n[0] : n[1];
        month = dayFirst ? n[1] : n[0];
        year = n[2] < 100 && width[2] <= 2 ? 2000 + n[2] : n[2];
    }
    int hour = n[3];
    const int minute = n[4];
    const int second = count >= 6 ? n[5] : 0;
    // A 24-hour time that also carries a marker is accepted where the two agree: 14:05 PM stays
    // 14:05 and 0:05 AM is just after midnight. 0:05 PM is refused.
    if ((am || pm) && (hour < 1 || hour > 12) && !(hour == 0 && am) && !(hour > 12 && pm))
        return std::nullopt;
    // 12 PM stays 12 and 12 AM becomes 0, so the two adjustments must leave each other's hour
    // alone.
    if (pm && hour < 12)
        hour += 12;
    if (am && hour == 12)
        hour = 0;
    // The month is tested before daysInMonth uses it. A second of 60, a leap second, is allowed
    // and counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    return makeLogTime(year, month, day, hour, minute, second);
}

// Positions in the header row; an empty one means the log has no such column. others lists the
// columns handed on as text, and barometric pressure and altitude stand in both places.
struct ColumnPlan {
    std::optional<std::size_t> time, temperature, humidity, station, barometric, altitude;
    std::vector<std::size_t> others;
};

std::string lineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

// Seconds since 1970-01-01 00:00 on the meter's own clock, with no time zone applied. The
// arguments are not checked here; hours and minutes are widened to 64 bits before they are
// multiplied.
LogTime makeLogTime(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * 86400 + std::int64_t{hour} * 3600 +
           std::int64_t{minute} * 60 + second;
}

std::optional<LogTime> parseLogTime(std::string_view text) {
    text = trim(text);
    // YYYY-MM-DD HH:MM[:SS]
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    // The length test above makes the fixed positions used here and below valid to index.
    auto digits = [&](std::size_t at, std::size_t len) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || (text.size() == 19 && text[16] != ':'))
        return std::nullopt;
    const auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2),
               mi = digits(14, 2);
    const auto s = text.size() == 19 ? digits(17, 2) : std::optional<int>(0);
    // Each optional is tested before it is read, and the month before daysInMonth uses it. Unlike
    // a meter's time, a second of 60 is refused.
    if (!y || !mo || !d || !h || !mi || !s || *mo < 1 || *mo > 12 || *d < 1 ||
        *d > daysInMonth(*y, *mo) || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    return makeLogTime(*y, *mo, *d, *h, *mi, *s);
}

std::string formatLogTime(LogTime t) {
    std::int64_t days = t / 86400;
    std::int64_t secs = t % 86400;
    // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 with
    // 86399 seconds, which is 1969-12-31 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The reverse of daysFromCivil. The divisions take out the leap days gathered so far, so that
    // dividing by 365 gives the right year from 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Month numbers 10 and 11 are January and February, which belong to the next calendar year.
    const long long y = static_cast<long long>(yoe) + era * 400 + (mp >= 10 ? 1 : 0);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    return buf;
}

double stationPressure(double seaLevel, double altitudeMetres) {
    // Air at 288 K at sea level that cools 0.0065 K per metre. 1013.25 at 300 m gives about 977.7.
    // The result has the unit of the pressure passed in, and the altitude must stay below about
    // 44,300 m for the base to be positive.
    return seaLevel * std::pow((288.0 - 0.0065 * altitudeMetres) / 288.0, 5.2561);
}

std::optional<std::size_t> nearestReading(const WeatherLog& log, LogTime at) {
    std::optional<std::size_t> best;
    std::int64_t bestGap = 0;
    for (std::size_t i = 0; i < log.readings.size(); ++i) {
        const LogTime t = log.readings[i].time;
        const std::int64_t gap = t > at ? t - at : at - t;
        // Of two readings equally far away the earlier one wins, and of two with the same time the
        // first in the log. An empty log gives no value.
        if (!best || gap < bestGap || (gap == bestGap && t < log.readings[*best].time)) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

std::optional<std::size_t> latestReading(const WeatherLog& log) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < log.readings.size(); ++i)
        if (!best || log.readings[i].time >= log.readings[*best].time)
            best = i;
    return best;
}

WeatherLogResult readWeatherLog(std::string_view data) {
    WeatherLogResult result;
    // The lines are views into this string, so it has to stay in place until the function ends.
    const std::string text = toUtf8(data);
    const std::vector<Line> lines = splitLines(text);

    std::size_t at = 0;
    while (at < lines.size() && !isHeaderLine(lines[at].text))
        ++at;
    if (at == lines.size()) {
        // Tells a file with nothing in it from one that holds something else, so the message fits.
        bool any = false;
        for (const auto& l : lines)
            any = any || !trim(l.text).empty();
        result.error = any ? "no line begins with FORMATTED DATE: this is not a weather "
                             "meter's exported log"
                           : "the file is empty";
        return result;
    }
    WeatherLog log;
    const char sep = separatorOf(lines[at].text);
    std::vector<std::string> cells;
    // The lines above the header are name and value pairs about the device. Empty cells at the end
    // are padding, and a line whose first cell is empty is left out.
    for (std::size_t i = 0; i < at; ++i) {
        splitLine(lines[i].text, sep, cells);
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        if (!cells.empty() && !cells[0].empty())
            log.device.emplace_back(cells[0], cells.size() > 1 ? cells[1] : std::string());
    }

    const std::size_t headerLine = lines[at].number;
    std::vector<std::string> header;
    splitLine(lines[at].text, sep, header);
    std::vector<std::string> bracketUnits(header.size());
    ColumnPlan plan;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (header[c].empty())
            continue; // the padding of a spreadsheet's re-save
        // The first column of a kind is used for the readings; a second one is kept as an other
        // column instead of replacing it.
        auto take = [&](std::optional<std::size_t>& slot) {
            if (!slot)
                slot = c;
            else
                plan.others.push_back(c);
        };
        switch (columnOf(nameKey(header[c], &bracketUnits[c]))) {
        case Column::Time:
            take(plan.time);
            break;
        case Column::Temperature:
            take(plan.temperature);
            break;
        case Column::Humidity:
            take(plan.humidity);
            break;
        case Column::Station:
            take(plan.station);
            break;
        case Column::Barometric:
            // Barometric pressure serves the calculation and is still shown among the other
            // columns.
            take(plan.barometric);
            plan.others.push_back(c);
            break;
        case Column::Altitude:
            take(plan.altitude);
            plan.others.push_back(c);
            break;
        case Column::Other:
            plan.others.push_back(c);
            break;
        }
    }
    // A second barometric or altitude column is pushed twice, once by take and once after it.
    // unique removes neighbours only, so the sort must come first; it also puts the columns back
    // in header order.
    std::sort(plan.others.begin(), plan.others.end());
    plan.others.erase(std::unique(plan.others.begin(), plan.others.end()), plan.others.end());
    if (!plan.temperature) {
        result.error = lineError(headerLine, "no temperature column");
        return result;
    }
    if (!plan.humidity) {
        result.error = lineError(headerLine, "no humidity column");
        return result;
    }
    if (!plan.station && !plan.barometric) {
        result.error = lineError(headerLine, "no pressure column (Station Pressure, or "
                                             "Barometric Pressure with Altitude)");
        return result;
    }
    if (!plan.station && !plan.altitude) {
        result.error = lineError(headerLine, "Barometric Pressure but no Altitude column: the "
                                             "pressure at the strip cannot be worked out");
        return result;
    }
    // Same order as the others of each reading below, so a name and its text share an index.
    for (std::size_t c : plan.others)
        log.otherColumns.push_back(header[c]);

    // The units row, when the row after the header holds no time.
    std::size_t next = at + 1;
    while (next < lines.size() && trim(lines[next].text).empty())
        ++next;
    std::vector<std::string> units = bracketUnits;
    std::string dateForm;
    std::size_t unitsLine = headerLine;
    // A row shorter than the header gives an empty text for its missing cells. The view points
    // into the row and must be used or copied before the row is split again.
    auto cell = [](const std::vector<std::string>& row, std::optional<std::size_t> c) {
        return c && *c < row.size() ? std::string_view(row[*c]) : std::string_view();
    };
    if (next < lines.size()) {
        splitLine(lines[next].text, sep, cells);
        // The order need not be known here: what matters is whether the cell is a time at all, and
        // both 25/03 and 03/25 dates read without it.
        if (!readMeterTime(cell(cells, plan.time), DayOrder::Unknown)) {
            unitsLine = lines[next].number;
            dateForm = std::string(cell(cells, plan.time));
            // A unit from this row takes precedence over one in the header's brackets, while an
            // empty cell leaves the bracket's unit standing.
            for (std::size_t c = 0; c < cells.size() && c < units.size(); ++c)
                if (!cells[c].empty())
                    units[c] = cells[c];
            ++next;
        }
    }
    DayOrder order = dayOrderOf(dateForm);
    if (order == DayOrder::Unknown) {
        // A spreadsheet's re-save writes its own date form and keeps the units row's:
        // a day past 12 in either place tells the order for the whole log.
        for (std::size_t i = next; i < lines.size() && order == DayOrder::Unknown; ++i) {
            splitLine(lines[i].text, sep, cells);
            order = dayOrderOfDate(cell(cells, plan.time));
        }
    }

    // The readings, with the figures as the log writes them.
    struct Raw {
        // Kept as text until the units are settled. raws and log.readings grow together, one entry
        // each per row, and are matched by index further down.
        std::string temperature, humidity, station, barometric, altitude;
    };
    std::vector<Raw> raws;
    for (; next < lines.size(); ++next) {
        if (trim(lines[next].text).empty())
            continue;
        splitLine(lines[next].text, sep, cells);
        const std::string_view timeCell = cell(cells, plan.time);
        const auto t = readMeterTime(timeCell, order);
        if (!t) {
            // Rows with content but no readable time are reported by line number; rows of empty
            // cells are skipped without a word.
            bool empty = true;
            for (const auto& c : cells)
                empty = empty && c.empty();
            if (!empty)
                log.passedOver.push_back(lines[next].number);
            continue;
        }
        WeatherReading r;
        r.line = lines[next].number;
        r.time = *t;
        Raw raw{numberText(cell(cells, plan.temperature)), numberText(cell(cells, plan.humidity)),
                numberText(cell(cells, plan.station)), numberText(cell(cells, plan.barometric)),
                numberText(cell(cells, plan.altitude))};
        r.others.reserve(plan.others.size());
        for (std::size_t c : plan.others)
            r.others.emplace_back(cell(cells, c));
        log.readings.push_back(std::move(r));
        raws.push_back(std::move(raw));
    }
    if (log.readings.empty()) {
        result.error = lineError(unitsLine, "no readings follow the header");
        return result;
    }

    // Units: from the units row (or the header's brackets); a unit missing or left
    // unreadable is told by the column's values.
    auto columnValues = [&](std::string Raw::*figure) {
        // Empty figures are left out, so a gap in the log does not pull the median toward 0.
        std::vector<double> v;
        for (const auto& raw : raws)
            if (!(raw.*figure).empty())
                v.push_back(std::strtod((raw.*figure).c_str(), nullptr));
        return v;
    };
    {
        const std::string letters = unitLetters(units[*plan.temperature]);
        if (oneOf(letters, {"c", "degc", "celsius", "degreesc", "degc"}))
            log.temperatureUnit = TemperatureUnit::C;
        else if (oneOf(letters, {"f", "degf", "fahrenheit", "degreesf"}))
            log.temperatureUnit = TemperatureUnit::F;
        else if (letters.empty())
            // No race is run at 45 degrees C, nor in air below 45 degrees F often.
            log.temperatureUnit = median(columnValues(&Raw::temperature)) >= 45.0
                                      ? TemperatureUnit::F
                                      : TemperatureUnit::C;
        else {
            result.error =
                lineError(unitsLine, "the temperature unit '" + units[*plan.temperature] +
                                         "' is neither degrees C nor F");
            return result;
        }
    }
    // Sets unit and returns true, or fills result.error and returns false, so the caller just has
    // to return.
    auto pressureUnit = [&](std::size_t column, std::string Raw::*figure,
                            PressureIn& unit) -> bool {
        const std::string letters = unitLetters(units[column]);
        if (oneOf(letters, {"mb", "mbar", "hpa", "millibar", "millibars"}))
            unit = PressureIn::Mbar;
        else if (oneOf(letters, {"inhg", "hg", "in", "inchhg", "inchesofmercury", "inmerc"}))
            unit = PressureIn::InHg;
        else if (letters == "kpa")
            unit = PressureIn::KPa;
        else if (letters.empty()) {
            const double m = median(columnValues(figure));
            // The usual air pressures lie far apart in the three units: about 30 in inHg, 101 in
            // kPa and 1013 in mbar.
            unit = m < 40 ? PressureIn::InHg : m < 200 ? PressureIn::KPa : PressureIn::Mbar;
        } else {
            result.error =
                lineError(unitsLine, "the pressure unit '" + units[column] + "' of " +
                                         header[column] + " is none of mb, mbar, hPa, inHg, kPa");
            return false;
        }
        return true;
    };
    PressureIn stationUnit = PressureIn::Mbar, baroUnit = PressureIn::Mbar;
    if (plan.station && !pressureUnit(*plan.station, &Raw::station, stationUnit))
        return result;
    if (plan.barometric && !pressureUnit(*plan.barometric, &Raw::barometric, baroUnit))
        return result;
    bool altitudeInFeet = false;
    if (plan.altitude) {
        const std::string letters = unitLetters(units[*plan.altitude]);
        if (oneOf(letters, {"ft", "feet", "foot"}))
            altitudeInFeet = true;
        else if (!oneOf(letters, {"m", "metres", "meters", "metre", "meter"})) {
            // Without a station pressure column the altitude is needed for the calculation, and
            // guessing metres or feet would give a wrong pressure, so the log is refused.
            if (!plan.station) {
                result.error = lineError(unitsLine, "the Altitude column has no unit of m or ft");
                return result;
            }
            // The column still shows among the others, but a row whose station cell is empty then
            // gets no pressure.
            plan.altitude.reset(); // not needed: the station pressure is there
        }
    }
    // The station column's unit rules when there is one, so pressures worked out for rows lacking
    // it come out in the same unit. A log in kPa is given in mbar.
    const PressureIn logUnit = plan.station ? stationUnit : baroUnit;
    log.pressureUnit = logUnit == PressureIn::InHg ? PressureUnit::InHg : PressureUnit::Mbar;

    // A pressure in mbar written in the log's pressure unit, with at least the decimals
    // the meter writes in it.
    auto inLogUnit = [&](double mbar, int decimals) {
        if (logUnit == PressureIn::InHg)
            return fixedText(mbar / kMbarPerInHg, std::max(decimals, 2));
        return fixedText(mbar, std::max(decimals, 1));
    };
    for (std::size_t i = 0; i < raws.size(); ++i) {
        WeatherReading& r = log.readings[i];
        Raw& raw = raws[i];
        r.temperature = std::move(raw.temperature);
        r.humidity = std::move(raw.humidity);
        // The meter's own station pressure comes first and is passed on as written; just kPa needs
        // converting. Otherwise it is worked out from barometric pressure and altitude, and with
        // neither the reading's pressure is not set here.
        if (!raw.station.empty()) {
            r.pressureSource = "Station Pressure";
            // Multiplying by 10 moves the point one place, so one decimal fewer keeps the meter's
            // precision: 101.32 kPa becomes 1013.2 mbar.
            if (stationUnit == PressureIn::KPa)
                r.pressure =
                    inLogUnit(toMbar(std::strtod(raw.station.c_str(), nullptr), stationUnit),
                              decimalsOf(raw.station) - 1);
            else
                r.pressure = std::move(raw.station);
        } else if (!raw.barometric.empty() && plan.altitude && !raw.altitude.empty()) {
            // 30.00 inHg at 1000 ft is 304.8 m up, a factor of about 0.9644, and gives 28.93 inHg.
            const double alt = std::strtod(raw.altitude.c_str(), nullptr);
            const double sea = toMbar(std::strtod(raw.barometric.c_str(), nullptr), baroUnit);
            const double p = stationPressure(sea, altitudeInFeet ? alt * kMetresPerFoot : alt);
            // Decimals follow the barometric figure, adjusted when the unit changes: one fewer
            // from kPa, and a single one from inHg to mbar, where two decimals would claim more
            // than the meter measured.
            int decimals = decimalsOf(raw.barometric);
            if (baroUnit == PressureIn::KPa)
                decimals -= 1;
            else if (baroUnit == PressureIn::InHg && logUnit != PressureIn::InHg)
                decimals = 1;
            r.pressure = inLogUnit(p, decimals);
            r.pressureSource =
                "Barometric Pressure at " + raw.altitude + (altitudeInFeet ? " ft" : " m");
        }
    }
    result.log = std::move(log);
    return result;
}

} // namespace calc
