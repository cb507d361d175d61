#include "store/rowchanges.h"

#include <algorithm>
#include <map>

#include "store/access.h"
#include "store/database.h"
#include "store/statement.h"

namespace store {

namespace {

// SQLite keeps one update hook per connection; every watcher of a connection shares it.
std::map<sqlite3*, std::vector<RowChanges*>>& watchers() {
    static std::map<sqlite3*, std::vector<RowChanges*>> w;
    return w;
}

void rowHook(void* data, int /*op*/, const char* /*db*/, const char* table, sqlite3_int64 rowid) {
    // A copy: a watcher is never added or removed from inside a statement, but stay safe.
    const auto list = *static_cast<std::vector<RowChanges*>*>(data);
    for (RowChanges* w : list)
        w->noted(table, rowid);
}

} // namespace

RowChanges::RowChanges(Database& db) : db_(db) {
    sqlite3* h = DatabaseAccess::handle(db_);
    auto& list = watchers()[h];
    list.push_back(this);
    sqlite3_update_hook(h, rowHook, &list);
    rollbackListener_ = db_.onRollback([this] { all_ = true; });
}

RowChanges::~RowChanges() {
    db_.removeRollbackListener(rollbackListener_);
    sqlite3* h = DatabaseAccess::handle(db_);
    auto it = watchers().find(h);
    if (it == watchers().end())
        return;
    std::erase(it->second, this);
    if (it->second.empty()) {
        sqlite3_update_hook(h, nullptr, nullptr);
        watchers().erase(it);
    }
}

void RowChanges::watch(const std::string& table) {
    table_ = table;
    rows_.clear();
    all_ = false;
}

void RowChanges::noted(const char* table, std::int64_t rowid) {
    if (all_ || table_.empty() || !table || !equalsNoCase(table_, table))
        return;
    // A run saved or imported touches the rows at the end: most notes repeat the last.
    if (rows_.empty() || rows_.back() != rowid)
        rows_.push_back(rowid);
}

std::vector<std::pair<std::int64_t, std::int64_t>> RowChanges::take() {
    std::vector<std::int64_t> rows;
    rows.swap(rows_);
    all_ = false;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::int64_t r : rows) {
        if (!ranges.empty() && ranges.back().second + 1 == r)
            ranges.back().second = r;
        else
            ranges.emplace_back(r, r);
    }
    return ranges;
}

} // namespace store
