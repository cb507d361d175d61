// A prepared SQLite statement owned for its lifetime (internal to the store).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "store/error.h"

namespace store {

// SQLite compares identifiers ignoring ASCII letter case only.
bool equalsNoCase(std::string_view a, std::string_view b);
// A name or text in single quotes, for messages.
std::string inQuotes(std::string_view text);

class Statement {
public:
    Statement() = default;
    // Prepares `sql`; throws store::Error with SQLite's message (prefixed by `what`).
    Statement(sqlite3* db, std::string_view sql, std::string_view what = {});
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // Parameters count from 1, as in SQLite.
    void bindNull(int i);
    void bind(int i, std::int64_t v);
    void bind(int i, double v);
    void bind(int i, std::string_view text);
    void bind(int i, const std::string& text) { bind(i, std::string_view(text)); }
    void bind(int i, const char* text) { bind(i, std::string_view(text)); }
    void bind(int i, const std::optional<std::string>& text);

    // Steps once: true when a row is ready, false when done; throws on failure.
    bool step(std::string_view what = {});
    // Steps to the end, then resets (for statements without result rows).
    void run(std::string_view what = {});
    void reset();

    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::int64_t int64(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string text(int col) const;
    std::optional<std::string> optText(int col) const;

private:
    [[noreturn]] void fail(std::string_view what) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Message of a failed SQLite call: "<what>: <SQLite's message>".
std::string sqliteMessage(sqlite3* db, std::string_view what);

} // namespace store
