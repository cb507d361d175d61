/*
 * Sorts a figure's text into number, blank or neither, and words the sentences for those that are
 * not numbers. Strict reading decides what counts as a number; lenient reading serves only to tell
 * what a text that fails it would be taken as. Wherever a sentence quotes the typed text, its
 * outer blanks are cut off first.
 */
#include "calc/notanumber.h"

#include "calc/numbers.h"

namespace calc {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\n\r") - first + 1);
}

std::string quoted(std::string_view text) {
    std::string q = "\"";
    q.append(trimmed(text)).append("\"");
    return q;
}

} // namespace

bool isNumberText(std::string_view text) {
    return readStrict(text).has_value();
}

bool isBlankText(std::string_view text) {
    return trimmed(text).empty();
}

// Only the form of the text is tested, so a zero or negative number passes here.
std::optional<std::string> baselineRefusal(std::string_view run, std::string_view caption,
                                           std::string_view shown) {
    if (isNumberText(shown))
        return std::nullopt;
    std::string r = "Run ";
    r.append(run);
    if (isBlankText(shown))
        r.append(" has no ").append(caption);
    else
        r.append("'s ")
            .append(caption)
            .append(" ")
            .append(quoted(shown))
            .append(" is not a number");
    r.append(", so run ").append(run).append(" cannot be a baseline.");
    return r;
}

std::string slipFigureQuestion(std::string_view run, std::string_view caption,
                               std::string_view text) {
    std::string q = "Run ";
    q.append(run).append("'s ").append(caption).append(" ").append(quoted(text));
    q.append(" is not a number. Save anyway?");
    return q;
}

std::string notANumber(std::string_view caption, std::string_view text) {
    std::string m(caption);
    m.append(" ").append(quoted(text)).append(" is not a number.");
    return m;
}

std::string numberReading(std::string_view text) {
    if (isBlankText(text) || isNumberText(text))
        return {};
    // "1o.52" gives 1 and "abc" gives 0, while "1e999" reads as an infinity, which has no 15-digit
    // text and so ends as "is no number".
    const auto shown = fifteenDigitText(readLenient(text));
    if (!shown)
        return "is no number";
    return "reads as " + *shown;
}

} // namespace calc
