/*
 * Keeps a cursor over the rows of one SQLite table or of a part of it, and collects edits as texts
 * until they are written. A setter notes the wanted source, and reload() has open() build
 * everything aside before the set takes it. After that a place is an index, resolved to a rowid
 * through the list in rowids_ or, while that is unread, through unlistedId_ and one seek for each
 * move. Reads prefer a pending value, then a new record's default, then the row cached by
 * loadCurrent(). Moves call leaveRecord() first, so pending edits reach writePending() before the
 * place changes. Rollbacks and a replaced connection keep the place by rowid, since an index may
 * then mean another record.
 */
#include "store/recordset.h"

#include <algorithm>
#include <charconv>

#include <sqlite3.h>

#include "store/error.h"
#include "store/selection.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

RecordSet::RecordSet(Database& db) : db_(db) {
    // The database refers to this set by its address until the destructor takes it out, which is
    // one reason a set cannot be copied.
    db_.recordSets_.push_back(this);
}

RecordSet::~RecordSet() {
    // Gives the table back before the set leaves the database's list. Pending values are dropped
    // here, not written.
    close();
    std::erase(db_.recordSets_, this);
}

void RecordSet::setSource(const std::string& table) {
    // The whole Source is replaced, so no condition or sort field of an earlier source lingers.
    // The open set goes on using open_.
    wanted_ = Source{table, {}, {}, false};
}

void RecordSet::setSelection(const std::string& table, std::vector<PrefixCondition> conditions) {
    wanted_ = Source{table, std::move(conditions), {}, false};
}

void RecordSet::setEmptySelection(const std::string& table) {
    wanted_ = Source{table, {}, {}, true};
}

void RecordSet::setSortedSource(const std::string& table, const std::string& orderField) {
    wanted_ = Source{table, {}, orderField, false};
}

// The result indexes fieldNames_, fieldTypes_, defaults_ and cache_ alike. An exact spelling wins
// over one that differs in case. After close() the names are gone and the answer is -1 for any
// field.
int RecordSet::findField(std::string_view field) const {
    for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_[i] == field)
            return static_cast<int>(i);
    }
    // SQLite's column names ignore ASCII letter case.
    for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
        if (equalsNoCase(fieldNames_[i], field))
            return static_cast<int>(i);
    }
    return -1;
}

bool RecordSet::hasField(std::string_view field) const {
    return findField(field) >= 0;
}

std::optional<FieldType> RecordSet::fieldType(std::string_view field) const {
    const int i = findField(field);
    if (i < 0)
        return std::nullopt;
    return fieldTypes_[static_cast<std::size_t>(i)];
}

// Runs a statement whose first column is a rowid, with the texts in rowidParams_ bound in order:
// element 0 goes to ?1, element 1 to ?2. The member must therefore hold the parameters that belong
// to `sql` before the call.
std::vector<std::int64_t> RecordSet::loadRowids(const std::string& sql, bool sort) const {
    Statement st(db_.handle(), sql, "Could not read the records");
    for (std::size_t i = 0; i < rowidParams_.size(); ++i)
        st.bind(static_cast<int>(i) + 1, std::string_view(rowidParams_[i]));
    std::vector<std::int64_t> ids;
    ids.reserve(rowids_.size() + 16);
    while (st.step("Could not read the records"))
        ids.push_back(st.int64(0));
    // Runs are mostly numbered in the order they were stored, so an index by run number
    // gives the keys in order already.
    if (sort && !std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

// Const because reading calls such as recordIds() need it too; the fields it changes are mutable.
// The place is carried over from a count to an index in the real list.
void RecordSet::list(std::optional<std::int64_t> addedLast) const {
    if (listed_)
        return;
    std::vector<std::int64_t> ids = loadRowids(rowidSql_, true);
    // A record the set has just added goes last, whatever its rowid.
    auto sortedEnd = ids.end();
    if (addedLast) {
        // The query has already returned the added record in its sorted place, so it is taken out
        // there first. Ids 3, 5, 9 with 5 just added become 3, 9, 5, and sortedEnd then covers
        // only 3 and 9.
        std::erase(ids, *addedLast);
        ids.push_back(*addedLast);
        sortedEnd = ids.end() - 1;
    }
    // The list holds what the seeks saw; were the table changed behind the store's back,
    // the current record is still found by its rowid.
    const int oldSize = unlistedCount_;
    const int newSize = static_cast<int>(ids.size());
    // A place on a record follows unlistedId_; if that rowid is gone, the index stays, capped at
    // the new size. A place at the old end moves to the new end: with a count of 3 and five ids
    // read, 3 becomes 5. BOF (-1) and kEnd stay as they are.
    auto relocate = [&](int& p) {
        if (p >= 0 && p < oldSize) {
            // The search stops at sortedEnd because a record appended last may break the ascending
            // order that lower_bound needs.
            const auto it = std::lower_bound(ids.begin(), sortedEnd, unlistedId_);
            p = it != sortedEnd && *it == unlistedId_ ? static_cast<int>(it - ids.begin())
                                                      : std::min(p, newSize);
        } else if (p >= oldSize && p != kEnd) {
            p = newSize;
        }
    };
    relocate(pos_);
    // While a new record is pending, restorePlace() will go back to savedPos_, so that place needs
    // the same treatment.
    if (newPending_)
        relocate(savedPos_);
    rowids_ = std::move(ids);
    listed_ = true;
}

// Both comparisons are strict, so `from` itself is never returned and need not exist any more.
// With rowids 2, 5, 9, seeking after 5 gives 9, before 5 gives 2, and before nothing gives 9, the
// last. SQLite stops at the first row in rowid order, whatever the size of the table.
std::optional<std::int64_t> RecordSet::seek(std::optional<std::int64_t> from, bool after) const {
    std::string sql = "SELECT rowid FROM " + quoteIdentifier(retained_);
    if (from)
        sql += after ? " WHERE rowid > ?1" : " WHERE rowid < ?1";
    sql += after ? " ORDER BY rowid LIMIT 1" : " ORDER BY rowid DESC LIMIT 1";
    const char* what = "Could not read the records";
    Statement st(db_.handle(), sql, what);
    if (from)
        st.bind(1, *from);
    if (!st.step(what))
        return std::nullopt;
    return st.int64(0);
}

bool RecordSet::seekTo(std::optional<std::int64_t> from, bool after) {
    const auto id = seek(from, after);
    if (!id)
        return false;
    // Set only when a row was found. After a failed seek it still names the record left, which
    // lets the caller put pos_ back and have list() find it.
    unlistedId_ = *id;
    if (!from && !after)
        unlistedMax_ = *id; // the last record holds the largest rowid
    return true;
}

void RecordSet::moveTo(int position) {
    leaveRecord();
    // A position cannot be turned into a rowid by a single seek, so the list is needed here.
    list();
    // With 10 records, position 15 becomes 10, which is EOF, and -4 becomes -1, which is BOF.
    pos_ = position < 0 ? -1 : std::min(position, size());
    deletedAt_ = -1;
    cacheValid_ = false;
}

void RecordSet::reload() {
    try {
        // Pending values are keyed by field index, so they must be written while the old field
        // names are still in place. If the write throws, open() is not reached and the old source
        // stays open.
        if (bound_ && hasPending() && !readOnly_)
            writePending();
        open();
    } catch (...) {
        // A source that cannot be opened is not kept for the next reload either.
        if (bound_)
            wanted_ = open_;
        throw;
    }
}

// Reads the columns, builds the SQL, prepares the row statement and reads the keys or the count,
// all in locals apart from rowidParams_. The members are replaced only after those steps have
// succeeded.
void RecordSet::open() {
    const std::string& table = wanted_.table;
    const auto& conditions = wanted_.conditions;
    const std::string& orderField = wanted_.orderField;
    const bool none = wanted_.none;
    if (table.empty())
        throw Error("No table has been chosen to open.");
    sqlite3* h = db_.handle();
    const auto stored = db_.storedTableName(table);
    if (!stored)
        throw Error("There is no table named " + inQuotes(table) + ".");
    const std::string what = "Could not open " + inQuotes(*stored);

    // Everything is built aside first: a failed reload leaves the set as it was.
    std::vector<std::string> names;
    std::vector<FieldType> types;
    {
        Statement info(h, "SELECT name, type FROM pragma_table_info(?1)", what);
        info.bind(1, std::string_view(*stored));
        while (info.step(what)) {
            names.push_back(info.text(0));
            types.push_back(fieldTypeOf(info.text(1)));
        }
    }
    // A new record starts from the program's own layout: the file's declared defaults
    // are its text, never evaluated (a foreign expression could fail or fill memory).
    std::vector<std::optional<std::string>> defaults(names.size());
    // A field without a layout default starts as Null, as does every field of a table that
    // isRunDatabase() does not accept.
    if (isRunDatabase(*stored)) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (const auto d = runFieldDefault(names[i]))
                defaults[i] = std::string(*d);
        }
    }
    // The same two passes as findField(), but over the names just read, because fieldNames_ still
    // describes the source open until now.
    auto fieldIndex = [&](const std::string& field) -> std::size_t {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == field)
                return i;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (equalsNoCase(names[i], field))
                return i;
        }
        throw Error("The table " + inQuotes(*stored) + " has no field " + inQuotes(field) + ".");
    };
    auto fieldOf = [&](const std::string& field) -> const std::string& {
        return names[fieldIndex(field)];
    };

    std::string sql = "SELECT rowid FROM " + quoteIdentifier(*stored);
    std::vector<std::string> params;
    // The callback turns each condition's field into its quoted name and type, and throws for a
    // field the table lacks. The texts to bind come back in `params`.
    sql += selectionWhere(
        conditions, none,
        [&](const std::string& f) {
            const std::size_t i = fieldIndex(f);
            return SelectionColumn{quoteIdentifier(names[i]), types[i]};
        },
        params);
    // In stored order the keys are sorted here: unordered, SQLite may read them from an
    // index of a few pages instead of every page of the table (runs with long comments
    // fill a page each).
    if (!orderField.empty())
        sql += " ORDER BY " + quoteIdentifier(fieldOf(orderField)) + ", rowid";

    // The columns are named in the order of `names`, so result column i is field i when
    // loadCurrent() reads the row.
    std::string cols;
    for (const auto& n : names) {
        if (!cols.empty())
            cols += ", ";
        cols += quoteIdentifier(n);
    }
    std::string rowSql =
        "SELECT " + cols + " FROM " + quoteIdentifier(*stored) + " WHERE rowid = ?1";
    auto rowStmt = std::make_unique<Statement>(h, rowSql, what);

    // Only a whole table in rowid order can be walked by seeking; a condition, a sort field or the
    // blank selection needs the list.
    const bool unlisted = conditions.empty() && !none && orderField.empty();
    int count = 0;
    std::int64_t firstId = 0;
    // loadRowids() binds the member, so the new parameters go in before the old source is given
    // up. On a failure the second swap puts the old ones back, and they match rowidSql_ again.
    std::swap(rowidParams_, params);
    std::vector<std::int64_t> ids;
    try {
        if (unlisted) {
            // The count and the lowest rowid are all that the first record needs. For an empty
            // table both stay 0, and the rowid is not used because pos_ becomes -1.
            Statement c(h, "SELECT count(*) FROM " + quoteIdentifier(*stored), what);
            if (c.step(what))
                count = static_cast<int>(c.int64(0));
            Statement f(h,
                        "SELECT rowid FROM " + quoteIdentifier(*stored) + " ORDER BY rowid LIMIT 1",
                        what);
            if (f.step(what))
                firstId = f.int64(0);
        } else {
            // With a sort field the statement's own order is the set's order and must not be
            // sorted again by rowid.
            ids = loadRowids(sql, orderField.empty());
        }
    } catch (...) {
        std::swap(rowidParams_, params);
        throw;
    }

    // Take the new source.
    db_.retainTable(*stored);
    // The new table was retained first, so reopening the same table leaves no moment in which the
    // set has no hold on it.
    if (bound_)
        db_.releaseTable(retained_);
    retained_ = *stored;
    rowidSql_ = std::move(sql);
    fieldNames_ = std::move(names);
    fieldTypes_ = std::move(types);
    defaults_ = std::move(defaults);
    rowStmt_ = std::move(rowStmt);
    rowSql_ = std::move(rowSql);
    rowids_ = std::move(ids);
    listed_ = !unlisted;
    seeks_ = 0;
    unlistedMax_.reset();
    unlistedCount_ = count;
    unlistedId_ = firstId;
    // Tells findFirstRun() and afterRollback() whether they may search the list by halves.
    sortedByRowid_ = orderField.empty();
    // A copy, so that a later reload that fails can restore wanted_ from it.
    open_ = wanted_;
    readOnly_ = wantReadOnly_;
    bound_ = true;
    // size() depends on listed_, rowids_ and unlistedCount_, so this has to follow them.
    pos_ = size() > 0 ? 0 : -1;
    deletedAt_ = -1;
    newPending_ = false;
    pending_.clear();
    cacheValid_ = false;
}

// Can be called again without harm, since bound_ guards the release. The wanted source is kept, so
// reload() can open it again.
void RecordSet::close() {
    if (bound_)
        db_.releaseTable(retained_);
    bound_ = false;
    retained_.clear();
    rowStmt_.reset();
    rowids_.clear();
    // An empty list that counts as read makes size() 0 and keeps list() from querying a table the
    // set no longer holds.
    listed_ = true;
    unlistedCount_ = 0;
    fieldNames_.clear();
    fieldTypes_.clear();
    defaults_.clear();
    cache_.clear();
    cacheValid_ = false;
    pending_.clear();
    newPending_ = false;
    pos_ = -1;
    deletedAt_ = -1;
}

// A pending new record leaves pos_ on the record before it, and a deletion leaves pos_ on the
// emptied slot, so a valid index alone does not prove that a record is current.
bool RecordSet::onStoredRecord() const {
    return bound_ && !newPending_ && deletedAt_ < 0 && pos_ >= 0 && pos_ < size();
}

// Called before a move touches the place: if the write throws, the cursor is still on the record
// whose values could not be stored.
void RecordSet::leaveRecord() {
    if (bound_ && hasPending())
        writePending();
}

// Counts each call since open() against the limit: the first 64 may seek, the 65th reads the list
// and returns false. The caller then carries on with rowids_ in the same move.
bool RecordSet::staysUnlisted() {
    if (listed_)
        return false;
    // A set walked record by record (an export, a key held down) reads its list once
    // rather than seeking at every step.
    if (++seeks_ <= kSeeksBeforeListing)
        return true;
    list();
    return false;
}

void RecordSet::moveFirst() {
    leaveRecord();
    if (staysUnlisted()) {
        pos_ = size() > 0 ? 0 : -1;
        deletedAt_ = -1;
        cacheValid_ = false;
        if (pos_ < 0 || seekTo(std::nullopt, true))
            return;
        list(); // the table lost its records behind the store's back
    }
    // Both ways to this line have the list read, so rowids_ can be used directly.
    pos_ = rowids_.empty() ? -1 : 0;
    deletedAt_ = -1;
    cacheValid_ = false;
}

void RecordSet::moveLast() {
    leaveRecord();
    if (staysUnlisted()) {
        pos_ = size() - 1;
        deletedAt_ = -1;
        cacheValid_ = false;
        // A seek without a start, going backwards, finds the highest rowid, and seekTo() notes it
        // in unlistedMax_ for later insertions.
        if (pos_ < 0 || seekTo(std::nullopt, false))
            return;
        list();
    }
    pos_ = static_cast<int>(rowids_.size()) - 1;
    deletedAt_ = -1;
    cacheValid_ = false;
}

void RecordSet::moveNext() {
    leaveRecord();
    if (deletedAt_ < 0 && staysUnlisted()) {
        const int count = size();
        const int from = pos_;
        if (pos_ < count)
            ++pos_;
        cacheValid_ = false;
        // Reaching EOF needs no query: with 3 records, a step from 2 gives 3 and ends here. From
        // BOF there is no record to start from, so the seek takes the first one.
        if (pos_ >= count || seekTo(from >= 0 ? std::optional(unlistedId_) : std::nullopt, true))
            return;
        // The count promised a record that is not there. pos_ must match unlistedId_ again before
        // list() relocates it; the step is then made in the list.
        pos_ = from;
        list();
    }
    const int size = static_cast<int>(rowids_.size());
    if (deletedAt_ >= 0) {
        // The record after the deleted one has moved into its slot, so the slot itself is the next
        // place.
        pos_ = std::min(deletedAt_, size);
        deletedAt_ = -1;
    } else if (pos_ < size) {
        ++pos_;
    }
    cacheValid_ = false;
}

void RecordSet::movePrevious() {
    leaveRecord();
    if (deletedAt_ < 0 && staysUnlisted()) {
        const int count = size();
        const int from = pos_;
        if (pos_ >= 0)
            pos_ = std::min(pos_, count) - 1;
        cacheValid_ = false;
        // From EOF the seek starts at the end of the table, because unlistedId_ need not be the
        // last record there.
        if (pos_ < 0 || seekTo(from < count ? std::optional(unlistedId_) : std::nullopt, false))
            return;
        pos_ = from;
        list();
    }
    const int size = static_cast<int>(rowids_.size());
    if (deletedAt_ >= 0) {
        pos_ = std::min(deletedAt_, size) - 1;
        deletedAt_ = -1;
    } else if (pos_ >= 0) {
        pos_ = std::min(pos_, size) - 1;
    }
    cacheValid_ = false;
}

void RecordSet::step(Step to) {
    switch (to) {
    case Step::First:
        moveFirst();
        break;
    case Step::Previous:
        movePrevious();
        // Stepping before the first record puts the cursor at BOF, and moveFirst() brings it back.
        // On an empty set both moves leave it at BOF.
        if (bof())
            moveFirst();
        break;
    case Step::Next:
        moveNext();
        if (eof())
            moveLast();
        break;
    case Step::Last:
        moveLast();
        break;
    }
}

bool RecordSet::bof() const {
    // Tested before newPending_, so a set without stored records is at BOF and EOF even while its
    // first record is being entered.
    if (!bound_ || size() == 0)
        return true;
    if (newPending_ || deletedAt_ >= 0)
        return false;
    return pos_ < 0;
}

bool RecordSet::eof() const {
    if (!bound_ || size() == 0)
        return true;
    if (newPending_ || deletedAt_ >= 0)
        return false;
    return pos_ >= size();
}

bool RecordSet::hasCurrent() const {
    return bound_ && (newPending_ || onStoredRecord());
}

int RecordSet::position() const {
    return onStoredRecord() ? pos_ : -1;
}

bool RecordSet::findFirstRun(int run) {
    leaveRecord();
    if (!bound_)
        return false;
    const int field = findField("run");
    if (field < 0)
        return false;
    // The result is an index into the list, so the list must be there before the matches are
    // looked up in it.
    list();
    const std::string what = "Could not look up run " + std::to_string(run);
    // The query covers the whole table, not the selection, so a match counts only if its rowid is
    // also in rowids_.
    Statement st(db_.handle(),
                 "SELECT rowid FROM " + quoteIdentifier(retained_) + " WHERE " +
                     quoteIdentifier(fieldNames_[field]) + " = ?1 ORDER BY rowid",
                 what);
    st.bind(1, static_cast<std::int64_t>(run));
    std::vector<std::int64_t> matches;
    while (st.step(what))
        matches.push_back(st.int64(0));
    if (matches.empty())
        return false;

    int found = -1;
    if (sortedByRowid_) {
        // Both lists ascend: the first match that the set holds is the one.
        for (auto id : matches) {
            const auto it = std::lower_bound(rowids_.begin(), rowids_.end(), id);
            if (it != rowids_.end() && *it == id) {
                found = static_cast<int>(it - rowids_.begin());
                break;
            }
        }
    } else {
        // The list follows the sort field here, so it is walked in its own order, and each id is
        // looked up in the matches, which ORDER BY keeps ascending. With a list 9, 4, 7 and
        // matches 4, 9 the answer is position 0.
        for (std::size_t i = 0; i < rowids_.size(); ++i) {
            if (std::binary_search(matches.begin(), matches.end(), rowids_[i])) {
                found = static_cast<int>(i);
                break;
            }
        }
    }
    if (found < 0)
        return false;
    pos_ = found;
    deletedAt_ = -1;
    cacheValid_ = false;
    return true;
}

// Fills cache_ with one row for all fields, so that reading many fields of a record costs one
// query. The cache stands while cacheValid_ is set and the connection's change count is the one
// noted.
void RecordSet::loadCurrent() const {
    // A write through any record set of the file (or the file's own operations) makes
    // the cached record stale.
    const auto changes = sqlite3_total_changes64(db_.handle());
    if (cacheValid_ && cacheChanges_ == changes)
        return;
    cacheChanges_ = changes;
    // Filled with default values first, which remain if no stored record is current or its row is
    // gone.
    cache_.assign(fieldNames_.size(), StoredValue{});
    if (onStoredRecord() && rowStmt_) {
        Statement& st = *rowStmt_;
        st.bind(1, currentId());
        try {
            if (st.step("Could not read the record")) {
                for (std::size_t i = 0; i < fieldNames_.size(); ++i)
                    cache_[i] = readColumn(st.get(), static_cast<int>(i), fieldTypes_[i]);
            }
        } catch (...) {
            st.reset();
            throw;
        }
        // Let go of the read at once, so no statement stays active across a commit.
        st.reset();
    }
    cacheValid_ = true;
}

std::optional<std::string> RecordSet::value(std::string_view field) const {
    const int i = findField(field);
    if (i < 0 || !hasCurrent())
        return std::nullopt;
    // pending_ keeps the text as it was given; the caller sees it in the field's canonical form.
    for (const auto& [idx, text] : pending_) {
        if (idx == i)
            return canonical(i, text);
    }
    // pos_ still points at the record left by addNew(), so going on to the cache would show that
    // record's values.
    if (newPending_)
        return defaults_[i];
    loadCurrent();
    return cache_[i].text;
}

std::optional<std::string> RecordSet::storedValue(std::string_view field) const {
    const int i = findField(field);
    if (i < 0 || !onStoredRecord())
        return std::nullopt;
    loadCurrent();
    return cache_[i].text;
}

std::optional<float> RecordSet::singleValue(std::string_view field) const {
    const int i = findField(field);
    if (i < 0 || !hasCurrent())
        return std::nullopt;
    for (const auto& [idx, text] : pending_) {
        if (idx == i)
            return singleOfText(text);
    }
    if (newPending_)
        return singleOfText(defaults_[i]);
    loadCurrent();
    // Converts the stored value itself rather than the text that value() returns.
    return singleOf(cache_[i]);
}

std::optional<std::string> RecordSet::canonical(int fieldIndex,
                                                const std::optional<std::string>& text) const {
    return canonicalText(fieldNames_[fieldIndex], fieldTypes_[fieldIndex], text);
}

void RecordSet::setValue(std::string_view field, std::optional<std::string> text) {
    if (!bound_)
        throw Error("The record set is not open.");
    if (readOnly_)
        throw Error("The run database is open read-only: nothing can be changed.");
    if (!hasCurrent())
        throw Error("There is no current record to change.");
    const int i = findField(field);
    if (i < 0)
        throw Error("The table " + inQuotes(retained_) + " has no field " + inQuotes(field) + ".");
    canonical(i, text); // refuses what the field cannot hold
    // Each field has at most one entry, so the UPDATE names no column twice and the last text
    // given wins.
    for (auto& p : pending_) {
        if (p.first == i) {
            p.second = std::move(text);
            return;
        }
    }
    pending_.emplace_back(i, std::move(text));
}

void RecordSet::setSingleValue(std::string_view field, std::optional<float> value) {
    if (!value) {
        setValue(field, std::nullopt);
        return;
    }
    // The shortest text that reads back as exactly this float.
    char buf[64];
    // Without a format or precision, to_chars gives the shortest text that reads back exactly: the
    // float nearest to 0.1 becomes "0.1". The buffer is ample for any float in that form, and
    // r.ptr marks its end.
    const auto r = std::to_chars(buf, buf + sizeof buf, *value);
    setValue(field, std::string(buf, r.ptr));
}

void RecordSet::dropPending() {
    pending_.clear();
    // Edits of a stored record leave the place alone; only a new record has one to go back to.
    if (newPending_) {
        newPending_ = false;
        restorePlace();
    }
    cacheValid_ = false;
}

void RecordSet::restorePlace() {
    const int size = this->size();
    // Turns kEnd into the current size. If addNew() was called at EOF of 10 records, the insertion
    // makes 11 and the place becomes 11, still EOF and not the new record.
    pos_ = std::min(savedPos_, size);
    deletedAt_ = savedDeletedAt_ < 0 ? -1 : std::min(savedDeletedAt_, size);
    cacheValid_ = false;
}

void RecordSet::addNew() {
    if (!bound_)
        throw Error("The record set is not open.");
    if (readOnly_)
        throw Error("The run database is open read-only: no record can be added.");
    // Stores edits of the current record, or an earlier new record still pending, before this one
    // starts with no values.
    leaveRecord();
    savedPos_ = pos_;
    savedDeletedAt_ = deletedAt_;
    // The end of the set before the new record is added stays the end after it.
    if (savedPos_ >= size())
        savedPos_ = kEnd;
    newPending_ = true;
    pending_.clear();
    cacheValid_ = false;
}

void RecordSet::update() {
    if (!bound_)
        throw Error("The record set is not open.");
    if (hasPending())
        writePending();
}

void RecordSet::writePending() {
    if (readOnly_)
        throw Error("The run database is open read-only: nothing can be stored.");
    const std::string what = "Could not store the record in " + inQuotes(retained_);
    sqlite3* h = db_.handle();
    // Its own insert keeps an unlisted set as it is: the record goes after the others.
    struct Writing {
        bool& flag;
        explicit Writing(bool& f) : flag(f) { flag = true; }
        // Runs on a throw as well, so the flag covers this write and nothing after it.
        ~Writing() { flag = false; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
    } writing(writing_);
    db_.guardWrite([&] {
        if (newPending_) {
            // Every field is written, the untouched ones with the layout's defaults, so
            // the table's own DEFAULT clauses are never run.
            std::vector<const std::optional<std::string>*> values(fieldNames_.size());
            // Starts with pointers to the defaults, which the pending texts then replace. Nothing
            // is copied, so pending_ must stay untouched until the statement has run.
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = &defaults_[i];
            for (const auto& [idx, text] : pending_)
                values[static_cast<std::size_t>(idx)] = &text;
            std::string cols, marks;
            for (std::size_t k = 0; k < fieldNames_.size(); ++k) {
                if (k) {
                    cols += ", ";
                    marks += ", ";
                }
                cols += quoteIdentifier(fieldNames_[k]);
                marks += '?';
                marks += std::to_string(k + 1);
            }
            Statement st(h,
                         "INSERT INTO " + quoteIdentifier(retained_) + " (" + cols + ") VALUES (" +
                             marks + ")",
                         what);
            for (std::size_t k = 0; k < values.size(); ++k)
                bindValue(st, static_cast<int>(k) + 1, fieldTypes_[k], *values[k]);
            st.run(what);
            // Read straight after the insert: a watcher told below might insert through the same
            // connection and change it.
            const std::int64_t id = sqlite3_last_insert_rowid(h);
            if (listed_) {
                rowids_.push_back(id);
            } else if (unlistedMax_ ? id < *unlistedMax_ : seek(id, true).has_value()) {
                // Not the largest rowid (the largest possible one is taken): the set
                // reads its list, with the new record last all the same.
                list(id);
            } else {
                // The new rowid is above all others, so the last place in rowid order is also the
                // set's last place. If the largest was 40 and this one is 41, the next insertion
                // compares with 41 instead of seeking.
                ++unlistedCount_;
                unlistedMax_ = id;
            }
            // Cleared before the watchers are told, so they find the set back on its old place
            // with nothing pending.
            newPending_ = false;
            pending_.clear();
            restorePlace();
            tellWatchers(RecordWrite::Insert, id);
        } else if (!pending_.empty()) {
            if (!onStoredRecord())
                throw Error(what + ": there is no current record.");
            tellWatchers(RecordWrite::Update, currentId());
            std::string sets;
            // The parameters are numbered in the order of pending_, and the rowid takes the number
            // after them: two changed fields use ?1 and ?2, and the rowid is ?3.
            for (std::size_t k = 0; k < pending_.size(); ++k) {
                if (k)
                    sets += ", ";
                sets += quoteIdentifier(fieldNames_[pending_[k].first]) + " = ?" +
                        std::to_string(k + 1);
            }
            Statement st(h,
                         "UPDATE " + quoteIdentifier(retained_) + " SET " + sets +
                             " WHERE rowid = ?" + std::to_string(pending_.size() + 1),
                         what);
            for (std::size_t k = 0; k < pending_.size(); ++k)
                bindValue(st, static_cast<int>(k) + 1, fieldTypes_[pending_[k].first],
                          pending_[k].second);
            st.bind(static_cast<int>(pending_.size()) + 1, currentId());
            st.run(what);
            pending_.clear();
        }
        cacheValid_ = false;
    });
}

void RecordSet::deleteCurrent() {
    if (!bound_)
        throw Error("The record set is not open.");
    if (readOnly_)
        throw Error("The run database is open read-only: no record can be deleted.");
    if (newPending_)
        throw Error("A new record is being added: there is no stored record to delete.");
    if (!onStoredRecord())
        throw Error("There is no current record to delete.");
    // The deleted record's slot has to exist in a list, and the list must be read while the record
    // is still in the table.
    list();
    const std::string what = "Could not delete the record from " + inQuotes(retained_);
    // Told before the write is started, so a watcher that throws leaves the record, the list and
    // the pending values as they were.
    tellWatchers(RecordWrite::Delete, rowids_[pos_]);
    db_.guardWrite([&] {
        Statement st(db_.handle(),
                     "DELETE FROM " + quoteIdentifier(retained_) + " WHERE rowid = ?1", what);
        st.bind(1, rowids_[pos_]);
        st.run(what);
    });
    pending_.clear();
    // Kept so that afterRollback() can find the record again if its deletion is taken back.
    deletedRowid_ = rowids_[pos_];
    rowids_.erase(rowids_.begin() + pos_);
    // pos_ stays as it is and deletedAt_ marks the gap. Deleting 5 from 3, 5, 9 leaves 3, 9 with
    // slot 1: moveNext() goes to 9 at index 1, movePrevious() to 3 at index 0.
    deletedAt_ = pos_;
    cacheValid_ = false;
}

// Ids count up from 1 and are not given out again, so a late unwatchWrites() cannot remove another
// watcher.
int RecordSet::watchWrites(WriteWatcher watcher) {
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void RecordSet::unwatchWrites(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void RecordSet::tellWatchers(RecordWrite write, std::int64_t rowid) {
    // A copy: a watcher may stop watching while it is told.
    const auto watchers = watchers_;
    // Because of the copy, a watcher removed during the round may still be told of this write, and
    // one added during it waits for the next.
    for (const auto& [id, watcher] : watchers)
        watcher(write, rowid);
}

void RecordSet::beginTransaction() {
    db_.begin();
}
void RecordSet::commit() {
    db_.commit();
}
void RecordSet::rollback() {
    db_.rollback();
}

void RecordSet::dropConnection() {
    // The list the set has open is the one of the file it was opened on.
    try {
        list();
    } catch (const Error&) {
    }
    // A prepared statement belongs to its connection and has to be finalized before that
    // connection can close.
    rowStmt_.reset();
    cacheValid_ = false;
}

// Only the row statement is made again. The list, the place and the pending values carry over from
// before the change of connection.
void RecordSet::takeConnection() {
    if (!bound_)
        return;
    try {
        rowStmt_ = std::make_unique<Statement>(db_.handle(), rowSql_, "Could not read the records");
    } catch (const Error&) {
        close(); // the new file has no such table (or not with these fields)
    }
}

void RecordSet::afterRollback() {
    if (!bound_)
        return;
    // A rollback puts rows back without adding to SQLite's change count, so loadCurrent() could
    // not notice it by itself.
    cacheValid_ = false;
    std::vector<std::int64_t> fresh;
    try {
        // The parameters still belong to the open source. A set with a sort field keeps the order
        // its statement gives.
        fresh = loadRowids(rowidSql_, sortedByRowid_);
    } catch (const Error&) {
        // The table itself was taken back (made inside the transaction).
        close();
        return;
    }
    const int oldSize = size();
    const int newSize = static_cast<int>(fresh.size());
    // Unlisted, a place on a record is the one of unlistedId_ (addNew() keeps it too).
    auto idAt = [&](int p) { return listed_ ? rowids_[static_cast<std::size_t>(p)] : unlistedId_; };
    // Halving works only on ascending ids; a list in the order of a sort field is searched from
    // the front. -1 means that the record is no longer in the set.
    auto indexOf = [&](std::int64_t id) -> int {
        if (sortedByRowid_) {
            const auto it = std::lower_bound(fresh.begin(), fresh.end(), id);
            return (it != fresh.end() && *it == id) ? static_cast<int>(it - fresh.begin()) : -1;
        }
        const auto it = std::find(fresh.begin(), fresh.end(), id);
        return it != fresh.end() ? static_cast<int>(it - fresh.begin()) : -1;
    };
    // A place (current index or deleted slot) in the old list, in the fresh one.
    auto relocate = [&](int& pos, int& deletedAt) {
        // If the rollback brought the deleted record back, the slot becomes its index, so
        // moveNext() lands on it. There is still no current record until a move.
        if (deletedAt >= 0) {
            const int at = indexOf(deletedRowid_);
            deletedAt = at >= 0 ? at : std::min(deletedAt, newSize);
            pos = deletedAt;
        } else if (pos >= 0 && pos < oldSize) {
            // The record keeps the cursor, not the index: on 5 in 3, 5, 9, a rollback that
            // restores 4 gives 3, 4, 5, 9, and the place goes from 1 to 2.
            const int at = indexOf(idAt(pos));
            if (at >= 0) {
                pos = at;
            } else {
                // Its record was taken back: no current record, as after a delete.
                deletedAt = std::min(pos, newSize);
                pos = deletedAt;
            }
        } else if (pos >= oldSize) {
            // EOF stays EOF at the new size, while kEnd is left for restorePlace() to resolve.
            pos = pos == kEnd ? pos : newSize;
        }
    };
    // With a new record pending, the saved place is the one that counts, since restorePlace() will
    // overwrite pos_ from it.
    if (newPending_)
        relocate(savedPos_, savedDeletedAt_);
    else
        relocate(pos_, deletedAt_);
    // Replaced only now, because the lookups above read the old rowids from it.
    rowids_ = std::move(fresh);
    listed_ = true;
}

} // namespace store
