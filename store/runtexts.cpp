/*
 * Fetches chosen fields of a table's records as texts with plain SQL statements. The streaming
 * reader composes one statement from the fields, the selection and optional rowid ranges, and
 * hands each record to a callback as views into SQLite's memory; the collecting reader is built on
 * it and copies those views into strings. The reader of a single run stands apart: it opens its
 * own connection to a file, so it needs no open Database.
 */
#include "store/runtexts.h"

#include <algorithm>

#include "store/access.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/selection.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

// The views given to `row` hold only during that call, since the next step reuses their memory; a
// caller that keeps a text must copy it. Without `ranges` the statement runs once over the whole
// selection. With them it runs once per closed range, in the order given: an empty list yields no
// record, and overlapping ranges yield the shared records twice.
void forEachFieldTexts(Database& db, const std::string& table,
                       const std::vector<PrefixCondition>& selection,
                       const std::vector<std::string>& fields, bool none, const RunTextsRow& row,
                       const std::vector<std::pair<std::int64_t, std::int64_t>>* ranges) {
    const std::string what = "Reading the runs of " + inQuotes(table);
    const auto stored = db.storedTableName(table);
    if (!stored)
        throw Error("The table " + inQuotes(table) + " does not exist.");
    sqlite3* h = DatabaseAccess::handle(db);

    // The table's own field names, matched as SQLite matches them (exactly, else in
    // any letter case).
    std::vector<std::string> names;
    {
        Statement probe(h, "SELECT * FROM " + quoteIdentifier(*stored) + " LIMIT 0", what);
        for (int i = 0; i < sqlite3_column_count(probe.get()); ++i)
            names.emplace_back(sqlite3_column_name(probe.get(), i));
    }
    // Returns a pointer into `names`, which must therefore not change from here on, or null for a
    // field the table lacks.
    auto find = [&](const std::string& field) -> const std::string* {
        for (const auto& n : names)
            if (n == field)
                return &n;
        for (const auto& n : names)
            if (equalsNoCase(n, field))
                return &n;
        return nullptr;
    };

    // One statement for every record: far quicker than a record set's row by row.
    std::string cols = "rowid";
    // A missing field is selected as NULL, so that field i stays at column i + 1 after the rowid.
    // A missing field in the selection throws instead, because a condition on it could not be
    // answered.
    for (const auto& f : fields) {
        cols += ", ";
        const std::string* n = find(f);
        cols += n ? quoteIdentifier(*n) : "NULL";
    }
    std::string sql = "SELECT " + cols + " FROM " + quoteIdentifier(*stored);
    std::vector<std::string> params;
    std::string where = selectionWhere(
        selection, none,
        [&](const std::string& f) {
            const std::string* n = find(f);
            if (!n)
                throw Error("The table " + inQuotes(*stored) + " has no field " + inQuotes(f) +
                            ".");
            // The type comes from the fixed run layout, not from the column's declaration; a
            // column whose name is not in that layout counts as Text.
            FieldType type = FieldType::Text;
            for (const auto& f : runFields())
                if (f.name == *n)
                    type = f.type;
            return SelectionColumn{quoteIdentifier(*n), type};
        },
        params);
    // The range's two parameters are numbered after those of the selection: with two selection
    // values they are ?3 and ?4.
    const int first = static_cast<int>(params.size()) + 1;
    if (ranges) {
        const std::string range =
            "rowid BETWEEN ?" + std::to_string(first) + " AND ?" + std::to_string(first + 1);
        where = where.empty() ? " WHERE " + range : where + " AND " + range;
    }
    sql += where + " ORDER BY rowid";

    Statement st(h, sql, what);
    // Kept as a lambda because the values must be bound again after every reset in the range loop.
    auto bindSelection = [&] {
        for (std::size_t i = 0; i < params.size(); ++i)
            st.bind(static_cast<int>(i + 1), params[i]);
    };
    bindSelection();
    // One buffer serves every record, so each entry has to be set or cleared for every row, or a
    // Null would show the previous record's text.
    std::vector<std::optional<std::string_view>> texts(fields.size());
    auto readAll = [&] {
        while (st.step(what)) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const int col = static_cast<int>(i + 1);
                if (st.isNull(col)) {
                    texts[i].reset();
                    continue;
                }
                // The text must be asked for before its length: sqlite3_column_text may convert a
                // number to text, and sqlite3_column_bytes then measures the converted form. The
                // Null test comes earlier because the column's type is no longer defined after a
                // conversion.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), col));
                texts[i] = std::string_view(
                    t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), col)));
            }
            row(st.int64(0), texts);
        }
    };
    if (!ranges) {
        readAll();
        return;
    }
    // With one selection value and the ranges 3-5 and 9-9, ?1 is bound again each time while ?2
    // and ?3 take 3 and 5, then 9 and 9. The prepared statement is reused throughout.
    for (const auto& [lo, hi] : *ranges) {
        st.reset(); // also clears the bindings
        bindSelection();
        st.bind(first, lo);
        st.bind(first + 1, hi);
        readAll();
    }
}

std::vector<std::vector<std::optional<std::string>>>
readFieldTexts(Database& db, const std::string& table,
               const std::vector<PrefixCondition>& selection,
               const std::vector<std::string>& fields, bool none) {
    std::vector<std::vector<std::optional<std::string>>> rows;
    // Each view is copied into a string of its own here, as it would not outlast the callback;
    // Null stays without a value.
    forEachFieldTexts(db, table, selection, fields, none,
                      [&](std::int64_t, std::span<const std::optional<std::string_view>> texts) {
                          auto& r = rows.emplace_back();
                          r.reserve(texts.size());
                          for (const auto& t : texts)
                              r.push_back(t ? std::optional<std::string>(*t) : std::nullopt);
                      });
    return rows;
}

// An outer result without a value means no record has that run number; an inner one means the
// field is Null or the table lacks it. `fields` must not be empty, as the select list consists of
// nothing else.
std::optional<std::vector<std::optional<std::string>>>
readRunByItself(const std::filesystem::path& file, const std::string& table, int run,
                const std::vector<std::string>& fields) {
    const std::string what = "Reading run " + std::to_string(run) + " of " + inQuotes(table);
    // Writable where it can be, so that SQLite rolls back a change the failure cut short
    // (a hot journal) before the run is read, as the next start would.
    const std::string cannot = "The database file " + inQuotes(utf8Path(file)) + " cannot be read";
    Connection c;
    try {
        // Neither open mode includes SQLITE_OPEN_CREATE, so a missing file is not created. If the
        // read-only attempt fails too, its error goes to the caller.
        c = Connection(file, SQLITE_OPEN_READWRITE, cannot);
    } catch (const Error&) {
        c = Connection(file, SQLITE_OPEN_READONLY, cannot);
    }
    std::vector<std::string> names;
    {
        Statement probe(c.get(), "SELECT * FROM " + quoteIdentifier(table) + " LIMIT 0", what);
        for (int i = 0; i < sqlite3_column_count(probe.get()); ++i)
            names.emplace_back(sqlite3_column_name(probe.get(), i));
    }
    // No rowid leads this list, so field i is column i here, not i + 1 as in the streaming reader.
    std::string cols;
    std::vector<FieldType> types;
    for (const auto& f : fields) {
        if (!cols.empty())
            cols += ", ";
        const auto n = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& n) { return equalsNoCase(n, f); });
        cols += n != names.end() ? quoteIdentifier(*n) : std::string("NULL");
        // The type is looked up by the name asked for, in any letter case, and decides how
        // readColumn writes the value as text; fields outside the run layout are read as Text.
        FieldType type = FieldType::Text;
        for (const auto& d : runFields())
            if (equalsNoCase(d.name, f))
                type = d.type;
        types.push_back(type);
    }
    // Several records may carry the same run number; the order and limit pick the one with the
    // lowest rowid.
    Statement st(c.get(),
                 "SELECT " + cols + " FROM " + quoteIdentifier(table) +
                     " WHERE \"run\" = ?1 ORDER BY rowid LIMIT 1",
                 what);
    st.bind(1, static_cast<std::int64_t>(run));
    if (!st.step(what))
        return std::nullopt;
    std::vector<std::optional<std::string>> row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row.push_back(readColumn(st.get(), static_cast<int>(i), types[i]).text);
    return row;
}

} // namespace store
