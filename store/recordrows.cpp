/*
 * Reads and writes many records of a RecordSet by position, working from the set's own list of
 * rowids and its field layout. Methods that take field names first resolve them to indexes, which
 * also refuses a set that is not open. Writes run in a Transaction under guardWrite, and the set's
 * state in memory changes only after that has returned. They then mark the set's cached record as
 * stale, so the next read goes back to the file.
 */
#include "store/recordrows.h"

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

#include "store/access.h"
#include "store/error.h"
#include "store/recordset.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

// Result k belongs to fields[k], and a name given twice gives its index twice. An unknown name
// throws before the callers touch the table.
std::vector<int> RecordRows::fieldIndexes(const std::vector<std::string>& fields) const {
    if (!set_.bound_)
        throw Error("The record set is not open.");
    std::vector<int> idx;
    idx.reserve(fields.size());
    for (const auto& f : fields) {
        const int i = set_.findField(f);
        if (i < 0)
            throw Error("The table " + inQuotes(set_.retained_) + " has no field " + inQuotes(f) +
                        ".");
        idx.push_back(i);
    }
    return idx;
}

// The text in doing ends the message, as in "The table is open read-only: no record can be added."
void RecordRows::checkWritable(const char* doing) const {
    if (!set_.bound_)
        throw Error("The record set is not open.");
    if (set_.readOnly_)
        throw Error(std::string("The table is open read-only: ") + doing + ".");
}

RecordRows::Row RecordRows::rowAt(int position, const std::vector<std::string>& fields) const {
    const auto idx = fieldIndexes(fields);
    if (position < 0 || position >= static_cast<int>(set_.rowids_.size()))
        throw Error("There is no record at position " + std::to_string(position) + ".");
    Row row;
    row.id = set_.rowids_[static_cast<std::size_t>(position)];
    row.values.resize(idx.size());
    Statement& st = *set_.rowStmt_;
    st.bind(1, row.id);
    try {
        // When the record has left the table since the list was loaded, no row comes back and the
        // values stay empty beside the id.
        if (st.step("Could not read the record")) {
            std::optional<double> unused;
            // The set's statement selects all fields in layout order, so a field's index is also
            // its column number.
            for (std::size_t k = 0; k < idx.size(); ++k)
                readColumnInto(st.get(), idx[k], set_.fieldTypes_[idx[k]], row.values[k], unused);
        }
    } catch (...) {
        // The statement belongs to the set, which reads its current record through it, so it must
        // not stay active after an error either.
        st.reset();
        throw;
    }
    st.reset();
    return row;
}

std::vector<RecordRows::Row> RecordRows::rows(const std::vector<std::string>& fields) const {
    const auto idx = fieldIndexes(fields);
    // rowid takes column 0, so the k-th field asked for is read from column k + 1 below.
    std::string cols = "rowid";
    for (int i : idx)
        cols += ", " + quoteIdentifier(set_.fieldNames_[i]);
    const std::string what = "Could not read the records of " + inQuotes(set_.retained_);
    Statement st(DatabaseAccess::handle(set_.db_),
                 "SELECT " + cols + " FROM " + quoteIdentifier(set_.retained_) + " ORDER BY rowid",
                 what);
    // One pass over the table; the set's own list decides which records and in what
    // order (a selection or a sorted set holds its rowids in its own order).
    std::vector<Row> all;
    while (st.step(what)) {
        Row r;
        r.id = st.int64(0);
        r.values.resize(idx.size());
        std::optional<double> unused;
        for (std::size_t k = 0; k < idx.size(); ++k)
            readColumnInto(st.get(), static_cast<int>(k) + 1, set_.fieldTypes_[idx[k]], r.values[k],
                           unused);
        all.push_back(std::move(r));
    }
    std::vector<Row> out;
    out.reserve(set_.rowids_.size());
    for (auto id : set_.rowids_) {
        // The rows in all ascend by rowid, so each listed id is found by halving. With 2, 5, 9
        // stored and a set listing 9, 2, the result is the rows 9 and 2 in that order.
        const auto it = std::lower_bound(all.begin(), all.end(), id,
                                         [](const Row& r, std::int64_t v) { return r.id < v; });
        // A listed record that is gone from the table still gets a row, so result p stays the
        // record at position p. Moving a row out leaves its integer id in place, which the later
        // searches rely on.
        if (it != all.end() && it->id == id)
            out.push_back(std::move(*it));
        else
            out.push_back(Row{id, std::vector<std::optional<std::string>>(idx.size())});
    }
    return out;
}

void RecordRows::appendRows(const std::vector<std::string>& fields,
                            const std::vector<std::vector<std::optional<std::string>>>& rows) {
    checkWritable("no record can be added");
    const auto idx = fieldIndexes(fields);
    if (rows.empty())
        return;
    // Each text is checked before the first insert, so a bad one in the last row is refused
    // without starting a transaction.
    for (const auto& r : rows) {
        if (r.size() != idx.size())
            throw Error("A record to add does not match its fields.");
        for (std::size_t k = 0; k < idx.size(); ++k)
            set_.canonical(idx[k], r[k]); // refuses what the field cannot hold
    }
    std::string cols, marks;
    for (std::size_t k = 0; k < idx.size(); ++k) {
        // Two fields give the marks "?1, ?2"; the numbers tie mark k + 1 to idx[k] in the binding
        // below.
        cols += (k ? ", " : "") + quoteIdentifier(set_.fieldNames_[idx[k]]);
        marks += (k ? ", ?" : "?") + std::to_string(k + 1);
    }
    const std::string what = "Could not store the records in " + inQuotes(set_.retained_);
    sqlite3* h = DatabaseAccess::handle(set_.db_);
    // The new rowids are gathered aside, so an insert that fails halfway leaves the set's list
    // untouched.
    std::vector<std::int64_t> added;
    added.reserve(rows.size());
    set_.db_.guardWrite([&] {
        Transaction step(set_.db_);
        Statement st(h,
                     "INSERT INTO " + quoteIdentifier(set_.retained_) + " (" + cols + ") VALUES (" +
                         marks + ")",
                     what);
        for (const auto& r : rows) {
            for (std::size_t k = 0; k < idx.size(); ++k)
                bindValue(st, static_cast<int>(k) + 1, set_.fieldTypes_[idx[k]], r[k]);
            st.run(what);
            // Read before the next insert on this connection replaces it.
            added.push_back(sqlite3_last_insert_rowid(h));
        }
        step.commit();
    });
    // The end of the set stays the end: a cursor past the last record stays past it.
    const int oldSize = static_cast<int>(set_.rowids_.size());
    set_.rowids_.insert(set_.rowids_.end(), added.begin(), added.end());
    // With 3 records and the cursor at 3, adding 2 moves it to 5. An empty set's cursor of -1 does
    // not count as past the end and stays.
    if (set_.pos_ >= oldSize && set_.pos_ != RecordSet::kEnd)
        set_.pos_ = static_cast<int>(set_.rowids_.size());
    set_.cacheValid_ = false;
}

void RecordRows::setNumbersAt(const std::vector<std::string>& fields,
                              const std::vector<std::vector<double>>& rows) {
    checkWritable("nothing can be stored");
    const auto idx = fieldIndexes(fields);
    // Fewer rows than records are allowed: the records after the last row given keep their values.
    if (rows.size() > set_.rowids_.size())
        throw Error("There are more values than records.");
    if (rows.empty())
        return;
    std::string sets;
    for (std::size_t k = 0; k < idx.size(); ++k)
        sets += (k ? ", " : "") + quoteIdentifier(set_.fieldNames_[idx[k]]) + " = ?" +
                std::to_string(k + 1);
    // The rowid follows the last field: with two fields as ?1 and ?2 it is ?3.
    const int idParam = static_cast<int>(idx.size()) + 1;
    const std::string what = "Could not store the records in " + inQuotes(set_.retained_);
    set_.db_.guardWrite([&] {
        Transaction step(set_.db_);
        Statement st(DatabaseAccess::handle(set_.db_),
                     "UPDATE " + quoteIdentifier(set_.retained_) + " SET " + sets +
                         " WHERE rowid = ?" + std::to_string(idParam),
                     what);
        for (std::size_t p = 0; p < rows.size(); ++p) {
            // A throw from here on leaves before commit(), so the rows already updated are not
            // kept on their own.
            if (rows[p].size() != idx.size())
                throw Error("A record's values do not match its fields.");
            for (std::size_t k = 0; k < idx.size(); ++k) {
                const double v = rows[p][k];
                if (!std::isfinite(v))
                    throw Error("The field " + inQuotes(set_.fieldNames_[idx[k]]) +
                                " cannot hold a number out of range.");
                // A Single is rounded to float first, so 0.1 is stored as 0.10000000149011612, the
                // value of the nearest float.
                if (set_.fieldTypes_[idx[k]] == FieldType::Single)
                    st.bind(static_cast<int>(k) + 1, static_cast<double>(static_cast<float>(v)));
                else
                    st.bind(static_cast<int>(k) + 1, v);
            }
            st.bind(idParam, set_.rowids_[p]);
            st.run(what);
        }
        step.commit();
    });
    set_.cacheValid_ = false;
}

void RecordRows::deleteAll() {
    checkWritable("no record can be deleted");
    if (set_.rowids_.empty())
        return;
    const std::string what = "Could not delete the records of " + inQuotes(set_.retained_);
    set_.db_.guardWrite([&] {
        Transaction step(set_.db_);
        // By the set's own list: a record added through another set since the last
        // reload is not this set's to delete.
        Statement st(DatabaseAccess::handle(set_.db_),
                     "DELETE FROM " + quoteIdentifier(set_.retained_) + " WHERE rowid = ?1", what);
        for (auto id : set_.rowids_) {
            st.bind(1, id);
            st.run(what);
        }
        step.commit();
    });
    // The set ends as open() leaves one without records, with pos_ at -1. Pending values are
    // dropped, as the record they belonged to is gone.
    set_.rowids_.clear();
    set_.pending_.clear();
    set_.newPending_ = false;
    set_.pos_ = -1;
    set_.deletedAt_ = -1;
    set_.cacheValid_ = false;
}

} // namespace store
