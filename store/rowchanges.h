// Which records of one table the program's own connection has inserted, changed or
// deleted, so a reader that keeps figures of every record can read again only those.
// A rollback (Cancel Edits, a failed commit, a restore) takes changes back without
// naming them: everything counts as changed then.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace store {

class Database;

class RowChanges {
public:
    explicit RowChanges(Database& db);
    ~RowChanges();
    RowChanges(const RowChanges&) = delete;
    RowChanges& operator=(const RowChanges&) = delete;

    // The table to watch (its name in any letter case); forgets what was noted.
    void watch(const std::string& table);
    // Whether every record must be read again (a rollback since the last take).
    bool all() const { return all_; }
    // The rowids touched since the last take, as closed ranges in ascending order;
    // forgets them (and `all`).
    std::vector<std::pair<std::int64_t, std::int64_t>> take();
    bool any() const { return all_ || !rows_.empty(); }

    // Called by the connection's hook.
    void noted(const char* table, std::int64_t rowid);

private:
    Database& db_;
    int rollbackListener_ = 0;
    std::string table_;
    std::vector<std::int64_t> rows_;
    bool all_ = false;
};

} // namespace store
