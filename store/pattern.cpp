/*
 * Compiles a query example into a list of tokens and matches it against the beginning of a text,
 * for callers in C++ and in SQL. Example and text pass through the same UTF-8 decoder, so they are
 * compared code point by code point. The SQL function keeps its compiled example with the
 * statement and feeds it each row's value. An Example decodes every text into one shared buffer,
 * so a single instance must not be matched from two threads at once.
 */
#include "store/pattern.h"

#include <utility>
#include <vector>

#include <sqlite3.h>

namespace store {

namespace {

// Bytes that are not valid UTF-8 become code points of their own beyond Unicode, so
// that they match only themselves.
constexpr char32_t kStrayByte = 0x110000;

// Appends the code points of `s` to `out`.
void decode(std::string_view s, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        int len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, so they keep len 0, as a lone continuation
        // byte does.
        if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        }
        // A sequence cut off by the end of the text is not valid: with E2 82 as the last bytes,
        // len is 3 but 2 bytes are left, and each becomes a stray of its own.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are not valid either.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            // Just one byte is consumed, so a valid character right after a broken one is still
            // found. Byte FF becomes 0x1100FF.
            out.push_back(kStrayByte + b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

enum class Kind { Char, Any, Digit, Set, Star };

// c has a meaning for Char alone, and set for Set alone.
struct Token {
    explicit Token(Kind k, char32_t ch = 0, std::u32string chars = {})
        : kind(k), c(ch), set(std::move(chars)) {}
    Kind kind;
    char32_t c;
    std::u32string set; // Kind::Set
};

bool tokenMatches(const Token& t, char32_t c) {
    switch (t.kind) {
    case Kind::Char:
        return t.c == c;
    case Kind::Any:
        return true;
    case Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Kind::Set:
        return t.set.find(c) != std::u32string::npos;
    case Kind::Star:
        // matchesStartOf handles a star before it asks here, since a star does not stand for one
        // character.
        break;
    }
    return false;
}

} // namespace

struct Example::Compiled {
    std::vector<Token> tokens;
    mutable std::u32string scratch; // the text being matched, decoded
};

Example::Example(std::string_view example) : c_(std::make_unique<Compiled>()) {
    std::u32string p;
    decode(example, p);
    auto& tokens = c_->tokens;
    for (std::size_t i = 0; i < p.size(); ++i) {
        switch (p[i]) {
        case U'*':
            // A run of stars is one star.
            if (tokens.empty() || tokens.back().kind != Kind::Star)
                tokens.emplace_back(Kind::Star);
            break;
        case U'?':
            tokens.emplace_back(Kind::Any);
            break;
        case U'#':
            tokens.emplace_back(Kind::Digit);
            break;
        case U'[': {
            // The search starts right after the bracket, so "[]" gives an empty set and "[[]" a
            // set holding just "[".
            const auto close = p.find(U']', i + 1);
            if (close == std::u32string::npos) {
                tokens.emplace_back(Kind::Char, U'['); // no closing bracket: itself
                break;
            }
            tokens.emplace_back(Kind::Set, 0, p.substr(i + 1, close - i - 1));
            // The loop's own increment then steps past the closing bracket.
            i = close;
            break;
        }
        default:
            tokens.emplace_back(Kind::Char, p[i]);
            break;
        }
    }
}

Example::~Example() = default;
Example::Example(Example&&) noexcept = default;
Example& Example::operator=(Example&&) noexcept = default;

bool Example::matchesStartOf(std::string_view text) const {
    // This comes before any token is looked at, so even "*" does not match an empty text, while an
    // empty example matches every other text.
    if (text.empty())
        return false;
    auto& t = c_->scratch;
    t.clear();
    decode(text, t);
    const auto& tokens = c_->tokens;
    // Greedy matching with a return to the last star; the example ends in an
    // implied star, so running out of tokens is a match.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t p = 0, i = 0, starP = kNone, starI = 0;
    for (;;) {
        if (p == tokens.size())
            return true;
        if (tokens[p].kind == Kind::Star) {
            starP = ++p;
            starI = i;
            continue;
        }
        if (i < t.size() && tokenMatches(tokens[p], t[i])) {
            ++p;
            ++i;
            continue;
        }
        // The star takes one more character and matching restarts behind it. For "a*bc" and
        // "abxbc", c fails on x, so b is tried again at index 2 and then at 3, where "bc" fits.
        if (starP != kNone && starI < t.size()) {
            p = starP;
            i = ++starI;
            continue;
        }
        return false;
    }
}

bool beginsWithExample(std::string_view text, std::string_view example) {
    return Example(example).matchesStartOf(text);
}

std::string literalExample(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A "]" needs no brackets, as it stands for itself outside a set. "A#1" becomes "A[#]1".
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

void deleteExample(void* p) {
    delete static_cast<Example*>(p);
}

void exampleFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null answers 0 and not Null, so a NOT around the call makes it true.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The example is compiled once per statement: SQLite keeps it beside the
    // parameter for as long as the parameter stays bound.
    auto* example = static_cast<Example*>(sqlite3_get_auxdata(ctx, 1));
    if (!example) {
        const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        example = new Example(
            std::string_view(e ? e : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[1]))));
        sqlite3_set_auxdata(ctx, 1, example, deleteExample);
        // SQLite owns the example from the call above on and may already have destroyed it when
        // memory ran out, so the pointer is fetched anew.
        example = static_cast<Example*>(sqlite3_get_auxdata(ctx, 1));
        if (!example) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const int vt = sqlite3_value_type(argv[0]);
    // A number is matched as its field shows it; when numberText gives no text, SQLite's own text
    // form is used below.
    if (vt == SQLITE_INTEGER || vt == SQLITE_FLOAT) {
        const auto type = static_cast<FieldType>(sqlite3_value_int(argv[2]));
        if (const auto shown = numberText(type, sqlite3_value_double(argv[0]))) {
            sqlite3_result_int(ctx, example->matchesStartOf(*shown) ? 1 : 0);
            return;
        }
    }
    // The text is asked for before its byte count, so the count is that of the converted UTF-8
    // text.
    const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view text(v ? v : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    sqlite3_result_int(ctx, example->matchesStartOf(text) ? 1 : 0);
}

} // namespace

void registerExampleFunction(sqlite3* db) {
    // The argument count must agree with the three argv entries exampleFunction reads.
    sqlite3_create_function_v2(db, kExampleFunction, 3,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               exampleFunction, nullptr, nullptr, nullptr);
}

} // namespace store
