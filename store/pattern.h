// The pattern language of query examples, and its SQL function, so that a whole
// query runs inside SQLite on bound parameters.
//
//   *      any run of characters (also none)
//   ?      any one character
//   #      any one digit 0-9
//   [abc]  any one of the characters between the brackets, each taken as itself
//          (no ranges); "[]" matches no character. A "[" without a later "]"
//          stands for itself, so every typed text is a valid example.
//   other  itself, letter case included (quotes, %, _, \ are ordinary characters)
//
// Characters are Unicode code points of UTF-8 text; a byte that is not valid UTF-8
// matches only itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/runtable.h"

struct sqlite3;

namespace store {

// An example compiled once, matched against many texts.
class Example {
public:
    explicit Example(std::string_view example);
    ~Example();
    Example(Example&&) noexcept;
    Example& operator=(Example&&) noexcept;

    // True when `text` begins with what the example describes (the example followed
    // by "*"). An empty text never matches.
    bool matchesStartOf(std::string_view text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> c_;
};

// One-off form of Example::matchesStartOf.
bool beginsWithExample(std::string_view text, std::string_view example);

// An example that matches texts beginning with `text` taken literally: its
// wildcard characters are put between brackets.
std::string literalExample(std::string_view text);

// The SQL function every connection of the store carries:
//   begins_with_example(value, example, fieldType)
// 1 when the value, written as the text the run sheet shows for a field of
// `fieldType` (a FieldType as integer), begins with what `example` describes;
// 0 otherwise, also for Null. It refuses to run inside the file's own schema
// (views, triggers), so a foreign file cannot call it.
inline constexpr char kExampleFunction[] = "begins_with_example";
void registerExampleFunction(sqlite3* db);

} // namespace store
