#include "store/connection.h"

#include <string>

#include <sqlite3.h>

#include "store/database.h"
#include "store/error.h"
#include "store/paths.h"

namespace store {

Connection::Connection(const std::filesystem::path& file, int flags, std::string_view what) {
    // SQLite takes file names as UTF-8 on every system. A connection is used by one
    // thread at a time, so it goes without SQLite's lock around every call (a tenth of
    // the time of reading a tuner's records).
    const int rc =
        sqlite3_open_v2(utf8Path(file).c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(std::string(what) + ": " + msg + ".");
    }
    sqlite3_extended_result_codes(db_, 1);
    // Refuse schema tricks a foreign file could carry (writable schema and the like).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Connection::~Connection() {
    // An open transaction is not committed: closing rolls it back.
    sqlite3_close_v2(db_);
}

Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        sqlite3_close_v2(db_);
        db_ = o.db_;
        o.db_ = nullptr;
    }
    return *this;
}

} // namespace store
