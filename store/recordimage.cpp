/*
 * Copies a record out of its table column by column with its storage classes, and writes such
 * copies back by rowid. Reading turns each SQLite column into a cell, and writing binds each cell
 * with the call for its kind, so the two switches must cover the same kinds. Both directions first
 * look the table up in the file and build their SQL from the name found there. All deletions and
 * insertions of one call share a transaction.
 */
#include "store/recordimage.h"

#include "store/access.h"
#include "store/database.h"
#include "store/error.h"
#include "store/names.h"
#include "store/statement.h"

namespace store {

namespace {

std::string storedName(Database& db, const std::string& table) {
    const auto stored = db.storedTableName(table);
    if (!stored)
        throw Error("The table " + inQuotes(table) + " does not exist.");
    return *stored;
}

StoredCell cellOf(sqlite3_stmt* st, int col) {
    StoredCell c;
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        c.kind = StoredCell::Kind::Integer;
        c.integer = sqlite3_column_int64(st, col);
        break;
    case SQLITE_FLOAT:
        c.kind = StoredCell::Kind::Real;
        c.real = sqlite3_column_double(st, col);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The type is asked before the value is fetched, as fetching may convert a column and
        // leave its type undefined.
        c.kind = sqlite3_column_type(st, col) == SQLITE_TEXT ? StoredCell::Kind::Text
                                                             : StoredCell::Kind::Blob;
        const void* p = c.kind == StoredCell::Kind::Text
                            ? static_cast<const void*>(sqlite3_column_text(st, col))
                            : sqlite3_column_blob(st, col);
        // Asked after the pointer, so that the length belongs to the form just fetched.
        const int n = sqlite3_column_bytes(st, col);
        // SQLite gives a null pointer for an empty blob. The bytes then stay empty, and the kind
        // alone tells the cell from a Null.
        if (p && n > 0)
            c.bytes.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
        break;
    }
    default:
        break;
    }
    return c;
}

void bindCell(Statement& st, int i, const StoredCell& c) {
    switch (c.kind) {
    case StoredCell::Kind::Null:
        st.bindNull(i);
        break;
    case StoredCell::Kind::Integer:
        st.bind(i, c.integer);
        break;
    case StoredCell::Kind::Real:
        st.bind(i, c.real);
        break;
    case StoredCell::Kind::Text:
        st.bind(i, std::string_view(c.bytes));
        break;
    case StoredCell::Kind::Blob:
        // An empty string still has a non-null data pointer, so an empty blob is bound as a blob
        // of length 0 and not as Null.
        sqlite3_bind_blob(st.get(), i, c.bytes.data(), static_cast<int>(c.bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
}

} // namespace

std::optional<RecordImage> readRecordImage(Database& db, const std::string& table,
                                           std::int64_t rowid) {
    const std::string name = storedName(db, table);
    const std::string what = "Could not read a record of " + inQuotes(name);
    Statement st(DatabaseAccess::handle(db),
                 "SELECT * FROM " + quoteIdentifier(name) + " WHERE rowid = ?1", what);
    st.bind(1, rowid);
    if (!st.step(what))
        return std::nullopt;
    RecordImage image;
    image.rowid = rowid;
    const int n = sqlite3_column_count(st.get());
    for (int i = 0; i < n; ++i) {
        image.columns.emplace_back(sqlite3_column_name(st.get(), i));
        image.cells.push_back(cellOf(st.get(), i));
    }
    return image;
}

void putBackRecords(Database& db, const std::string& table, const std::vector<RecordImage>& images,
                    const std::vector<std::int64_t>& remove) {
    const std::string name = storedName(db, table);
    const std::string what = "Could not put back the records of " + inQuotes(name);
    sqlite3* h = DatabaseAccess::handle(db);
    Transaction step(db);
    db.guardWrite([&] {
        // Removals come before the images, so a unique value held by a record to remove is free
        // again when an image needs it.
        for (const std::int64_t id : remove) {
            Statement del(h, "DELETE FROM " + quoteIdentifier(name) + " WHERE rowid = ?1", what);
            del.bind(1, id);
            del.run(what);
            // The count is 0 when the rowid is not in the table, which also happens for an id
            // listed twice in `remove`. The throw skips the commit below.
            if (sqlite3_changes(h) != 1)
                throw Error(what + ": a record to take away is no longer there.");
        }
        for (const RecordImage& image : images) {
            // Gone since: it comes back under its own rowid; still there: overwritten.
            Statement gone(h, "DELETE FROM " + quoteIdentifier(name) + " WHERE rowid = ?1", what);
            // No count is checked here: deleting nothing is the normal case for a record that is
            // gone.
            gone.bind(1, image.rowid);
            gone.run(what);
            // Parameter 1 is the rowid, so column k takes parameter k + 2: columns a and b give
            // the marks "?1, ?2, ?3".
            std::string cols = "rowid", marks = "?1";
            for (std::size_t k = 0; k < image.columns.size(); ++k) {
                // Columns are matched by the names in the image, not by position; one the table no
                // longer has makes the insert fail.
                cols += ", " + quoteIdentifier(image.columns[k]);
                marks += ", ?" + std::to_string(k + 2);
            }
            std::string sql = "INSERT INTO " + quoteIdentifier(name);
            sql += " (" + cols;
            sql += ") VALUES (" + marks;
            sql += ")";
            Statement ins(h, sql, what);
            ins.bind(1, image.rowid);
            for (std::size_t k = 0; k < image.cells.size(); ++k)
                bindCell(ins, static_cast<int>(k) + 2, image.cells[k]);
            ins.run(what);
        }
    });
    // Reached only when every statement above succeeded.
    step.commit();
}

} // namespace store
