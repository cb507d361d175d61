/*
 * Wraps a prepared SQLite statement so that a failed prepare or step becomes a store::Error with
 * SQLite's own message. A caller prepares, binds, steps and then reads columns of the row step()
 * has made current; reset() readies the statement for another round. A failure while stepping also
 * carries a DiskFault, which tells a full disk from a failed read or write.
 */
#include "store/statement.h"

#include <algorithm>

namespace store {

namespace {
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal walks b for as many characters as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

DiskFault diskFaultOf(int sqliteCode) {
    // Extended result codes keep the primary code in their low byte: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR.
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return DiskFault::Full;
    case SQLITE_IOERR:
        return DiskFault::Failed;
    default:
        return DiskFault::None;
    }
}

std::string sqliteMessage(sqlite3* db, std::string_view what) {
    std::string msg(what);
    if (!msg.empty())
        msg += ": ";
    msg += db ? sqlite3_errmsg(db) : "out of memory";
    return msg;
}

Statement::Statement(sqlite3* db, std::string_view sql, std::string_view what) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(sqliteMessage(db, what));
    }
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

void Statement::fail(std::string_view what) const {
    throw Error(sqliteMessage(db_, what), diskFaultOf(sqlite3_extended_errcode(db_)));
}

void Statement::bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
}

void Statement::bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
}

void Statement::bind(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
}

void Statement::bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before the step.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int i, const std::optional<std::string>& text) {
    if (text)
        bind(i, std::string_view(*text));
    else
        bindNull(i);
}

bool Statement::step(std::string_view what) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Keep SQLite's message before the reset clears it.
    std::string msg = sqliteMessage(db_, what);
    sqlite3_reset(stmt_);
    throw Error(msg, diskFaultOf(rc));
}

void Statement::run(std::string_view what) {
    while (step(what)) {
    }
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bound values; once cleared, a parameter not bound again reads
    // as Null.
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // Asked after sqlite3_column_text, which may convert the value: the count is then that of the
    // UTF-8 text, and a text with a zero byte inside keeps its full length.
    const int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::optional<std::string> Statement::optText(int col) const {
    if (isNull(col))
        return std::nullopt;
    return text(col);
}

} // namespace store
