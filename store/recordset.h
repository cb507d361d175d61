// A record set with a cursor over one table (or a selection of one table's records),
// standing in for a window's data control: the bound controls read the current
// record's values as texts and hand back changed texts as pending values.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/runtable.h"

namespace store {

class Statement;
struct StoredValue;

// How a condition's prefix is read.
enum class PrefixKind {
    Literal, // the text itself, every character standing for itself
    Example, // an example of the query pattern language (store/pattern.h)
};

// A condition of a selection: the text the field shows (a Single as its 7-digit text,
// an Integer as integer text, a date as 'YYYY-MM-DD') begins with `prefix`. A Null or
// empty field never matches.
struct PrefixCondition {
    std::string field;
    std::string prefix;
    PrefixKind kind = PrefixKind::Literal;
};

// What a record set did to a stored record (for those watching its writes).
enum class RecordWrite { Insert, Update, Delete };

// The keys of a navigator bar over a record set.
enum class Step { First, Previous, Next, Last };

// A record set must not outlive its Database. Records added through it go to the end
// of the set (also in a selection or a sorted set) until the next reload.
class RecordSet {
public:
    explicit RecordSet(Database& db);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // Record source; takes effect at the next reload.
    void setSource(const std::string& table);
    // A selection: the records that meet every condition (letter case counts), in
    // stored order. The matching runs inside SQLite; the prefixes are bound as
    // parameters and the names quoted.
    void setSelection(const std::string& table, std::vector<PrefixCondition> conditions);
    // A selection of `table` that holds no record (a blank form to type examples in).
    void setEmptySelection(const std::string& table);
    // The whole table in ascending order of `orderField` (Nulls first, ties in stored
    // order), as the tuners sort their records.
    void setSortedSource(const std::string& table, const std::string& orderField);
    // The table the set has open (once bound; before, the source set last).
    const std::string& table() const { return bound_ ? open_.table : wanted_.table; }
    bool isSelection() const { return bound_ && (!open_.conditions.empty() || open_.none); }
    // The conditions of the selection open (empty for a whole table).
    const std::vector<PrefixCondition>& selection() const {
        return bound_ ? open_.conditions : wanted_.conditions;
    }
    // The blank selection of the query key, which holds no record.
    bool isEmptySelection() const { return bound_ ? open_.none : wanted_.none; }

    // Read-only flag; takes effect at the next reload.
    void setReadOnly(bool readOnly) { wantReadOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    bool isBound() const { return bound_; }

    // Writes pending values (when writable), then opens the source afresh: the first
    // record is current (BOF and EOF both when empty). A source that cannot be opened
    // throws and leaves the set exactly as it was: on what it had open, with that as
    // its source again.
    void reload();
    // Lets the table go (dropTable may then drop it); pending values are dropped.
    void close();

    // Moves write the pending values of the record left first.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    // A navigator bar's key: a step before the first or past the last record stays
    // on it.
    void step(Step to);
    bool hasCurrent() const; // a stored record or a pending new one is current
    int recordCount() const { return size(); }
    // Position of the current stored record, 0-based; -1 when none.
    int position() const;
    // The stored records of the set in its order (SQLite rowids), for reading them
    // all without moving the cursor (CSV export).
    const std::vector<std::int64_t>& recordIds() const {
        list();
        return rowids_;
    }
    // The stored record at `position` (0-based, as position() counts) becomes current,
    // as moveFirst() and that many moveNext() would make it; a position outside the set
    // leaves it at BOF (below 0) or EOF.
    void moveTo(int position);

    // First record (in stored order) whose `run` equals `run` becomes current.
    // No match: false, and the current record does not change. Pending values are
    // written first.
    bool findFirstRun(int run);

    // Fields of the bound table in table order.
    const std::vector<std::string>& fieldNames() const { return fieldNames_; }
    bool hasField(std::string_view field) const;
    // The type of a field of the bound table (any letter case); none when it has none.
    std::optional<FieldType> fieldType(std::string_view field) const;

    // Value of a field of the current record as text, pending value included; no
    // value for Null (and for a field the table does not hold, or no current record).
    std::optional<std::string> value(std::string_view field) const;
    // Same as value() but the stored value, ignoring pending ones.
    std::optional<std::string> storedValue(std::string_view field) const;
    std::optional<float> singleValue(std::string_view field) const;

    // Pending value for the current record. Throws when read-only, when there is no
    // current record, when the field does not exist, or when the text does not suit
    // the field (an Integer outside -32768..32767, a bad date, a non-number in a
    // Single): the value is refused, never wrapped.
    // Text and Memo take the text verbatim; for the other types an empty (or blank) text
    // means Null.
    void setValue(std::string_view field, std::optional<std::string> text);
    // A Single (or Double) field set to exactly this float; std::nullopt writes Null.
    void setSingleValue(std::string_view field, std::optional<float> value);
    bool hasPending() const { return !pending_.empty() || newPending_; }
    void dropPending(); // also drops a pending new record

    // Begins a new record: fields at their defaults (`tsused` "0"), everything else
    // Null. The record current before stays the cursor's place; update() stores the
    // new record after the last one and that place is current again.
    void addNew();
    bool isNewPending() const { return newPending_; }
    // Writes the pending values (inserting a pending new record).
    void update();
    // Deletes the current stored record; afterwards there is no current record, and
    // moveNext / movePrevious go to the records after / before it.
    void deleteCurrent();

    // Inserting, moving or reloading on a read-only set, or an update that fails, throws
    // store::Error; the pending values then stay.

    // Whole sets at once, by position: store/recordrows.h.

    // Transactions on the file (they cover every change made through it). After a
    // rollback every record set re-reads its list of records, keeping its current
    // record where it still exists.
    void beginTransaction();
    void commit();
    void rollback();

    Database& database() const { return db_; }

    // Told of every record the set writes through update() and deleteCurrent(): before
    // an update or a deletion, while the record is still as stored (a watcher that
    // throws stops the write), and after an insertion, with the new record's rowid.
    using WriteWatcher = std::function<void(RecordWrite, std::int64_t rowid)>;
    int watchWrites(WriteWatcher watcher);
    void unwatchWrites(int id);
    // Tells the watchers of a write made to the set's table beside the set (an undo
    // putting records back), as if the set had made it.
    void announceWrite(RecordWrite write, std::int64_t rowid) { tellWatchers(write, rowid); }
    // Expires when the set goes, so a watcher outliving it knows not to unwatch.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    void tellWatchers(RecordWrite write, std::int64_t rowid);
    std::vector<std::pair<int, WriteWatcher>> watchers_;
    int nextWatcher_ = 1;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);

    friend class Database;
    friend class RecordRows;
    // The place "after the last record" that an addNew() at the end keeps.
    static constexpr int kEnd = std::numeric_limits<int>::max();
    void afterRollback();
    // The file's connection is replaced (a restore): the kept statement goes with the
    // old one and is made again on the new one.
    void dropConnection();
    void takeConnection();
    // `sort`: the statement gives the keys in no order; they are sorted ascending.
    std::vector<std::int64_t> loadRowids(const std::string& sql, bool sort) const;
    // Reads the list of records of a set opened without it (see listed_); a set that
    // has it already does nothing. `addedLast`: a record the set has just added, which
    // goes last in the list.
    void list(std::optional<std::int64_t> addedLast = std::nullopt) const;
    // While unlisted: the rowid next to `from` in stored order (`after`, else before),
    // or the first / last one when there is no `from`; none when the table has none.
    std::optional<std::int64_t> seek(std::optional<std::int64_t> from, bool after) const;
    // While unlisted: the rowid at pos_ found by seeking from `from` (none: from the
    // first or last); false when the table no longer holds what the count says.
    bool seekTo(std::optional<std::int64_t> from, bool after);
    // While unlisted, a move may seek (true); after many it has the list read (false).
    bool staysUnlisted();
    static constexpr int kSeeksBeforeListing = 64;
    int size() const { return listed_ ? static_cast<int>(rowids_.size()) : unlistedCount_; }
    // The rowid of the current stored record (onStoredRecord()).
    std::int64_t currentId() const { return listed_ ? rowids_[pos_] : unlistedId_; }
    void leaveRecord();
    bool onStoredRecord() const;
    void restorePlace();
    std::optional<std::string> canonical(int fieldIndex,
                                         const std::optional<std::string>& text) const;
    void writePending();
    void loadCurrent() const;
    int findField(std::string_view field) const;

    void open();

    // What to open: a table, a selection of it or the table sorted by a field.
    struct Source {
        std::string table;
        std::vector<PrefixCondition> conditions;
        std::string orderField;
        bool none = false; // the blank selection: no record
    };

    Database& db_;
    Source wanted_; // taken at the next reload
    Source open_;   // what the set has open
    bool wantReadOnly_ = true;
    bool readOnly_ = true;
    bool bound_ = false;
    std::string retained_;

    std::vector<std::string> fieldNames_;
    std::vector<FieldType> fieldTypes_;
    std::vector<std::optional<std::string>> defaults_;
    // A whole table in stored order opens without reading its list of records: the
    // count comes from the table and each move seeks its neighbour by rowid, so opening
    // (the start, a switch) costs the same at any number of runs. The list is read the
    // first time something needs more (a position looked up, the ids, a deletion, a
    // write beside the set, a rollback, a restore). Until then the set is exactly the
    // table's records in rowid order plus those it added itself, which get the largest
    // rowids: everything else that writes first has it read the list.
    mutable std::vector<std::int64_t> rowids_;
    mutable bool listed_ = true;
    int unlistedCount_ = 0;
    std::int64_t unlistedId_ = 0;             // while unlisted: the rowid at pos_ when on a record
    std::optional<std::int64_t> unlistedMax_; // the largest rowid, once a move has seen it
    int seeks_ = 0;                           // moves made by seeking since the set opened
    bool writing_ = false; // its own write is under way: list() not needed for it
    mutable int pos_ = -1; // -1 BOF, size() EOF
    int deletedAt_ = -1;   // slot of a deleted current record, else -1
    bool newPending_ = false;

    mutable bool cacheValid_ = false;
    mutable std::vector<StoredValue> cache_; // the current record as stored
    std::vector<std::pair<int, std::optional<std::string>>> pending_;

    std::string rowidSql_; // lists the open source's records
    std::vector<std::string> rowidParams_;
    bool sortedByRowid_ = true;              // rowids_ ascending (no sort field)
    std::unique_ptr<Statement> rowStmt_;     // reads the current record, kept while open
    std::string rowSql_;                     // rowStmt_'s text
    mutable std::int64_t cacheChanges_ = -1; // the connection's change count at the read
    std::int64_t deletedRowid_ = 0;          // the record deleteCurrent() took away
    mutable int savedPos_ = -1;              // the place addNew() left
    int savedDeletedAt_ = -1;
};

} // namespace store
