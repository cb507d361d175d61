// One SQLite connection owned for its lifetime (internal to the store): every
// opening of the file goes through it, so a check that throws anything leaves no
// handle open.
#pragma once

#include <filesystem>
#include <string_view>

struct sqlite3;

namespace store {

class Connection {
public:
    Connection() = default;
    // Opens `file` with SQLite's open `flags`, refusing the schema tricks a foreign
    // file could carry, with the shared busy time-out. Throws store::Error
    // "<what>: <SQLite's message>.".
    Connection(const std::filesystem::path& file, int flags, std::string_view what);
    ~Connection();
    Connection(Connection&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace store
