/*
 * Reads chosen fields of a table's records as texts, addressed by rowid. The constructor settles
 * once what depends on the table's layout: its stored name, a select list that begins with rowid,
 * and one field type per field asked. Both ways of reading build their SQL from these and turn a
 * row into texts through the same helper. Single reads share a prepared statement that lasts until
 * the connection is replaced, while a full pass prepares its own and leaves that one alone.
 */
#include "store/recordtexts.h"

#include "store/access.h"
#include "store/database.h"
#include "store/error.h"
#include "store/names.h"
#include "store/runtable.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

RecordTexts::RecordTexts(Database& db, const std::string& table,
                         const std::vector<std::string>& fields)
    : db_(db) {
    const auto stored = db.storedTableName(table);
    if (!stored)
        throw Error("The table " + inQuotes(table) + " does not exist.");
    table_ = *stored;
    sqlite3* h = DatabaseAccess::handle(db);
    const std::string what = "Reading the runs of " + inQuotes(table_);
    std::vector<std::pair<std::string, FieldType>> names;
    {
        // LIMIT 0 yields the column names and declared types without reading a record.
        Statement probe(h, "SELECT * FROM " + quoteIdentifier(table_) + " LIMIT 0", what);
        for (int i = 0; i < sqlite3_column_count(probe.get()); ++i) {
            // SQLite gives a null pointer for a column declared without a type.
            const char* decl = sqlite3_column_decltype(probe.get(), i);
            names.emplace_back(sqlite3_column_name(probe.get(), i), fieldTypeOf(decl ? decl : ""));
        }
    }
    columns_ = "rowid";
    for (const auto& f : fields) {
        const std::pair<std::string, FieldType>* found = nullptr;
        // An exact match wins; the second loop compares without letter case only when this one
        // found nothing.
        for (const auto& n : names)
            if (n.first == f)
                found = &n;
        for (const auto& n : names)
            if (!found && equalsNoCase(n.first, f))
                found = &n;
        columns_ += ", ";
        // NULL holds the place of a missing field, so field k stays at column k + 1: asking for
        // `run` and an unknown field selects rowid, run, NULL.
        columns_ += found ? quoteIdentifier(found->first) : std::string("NULL");
        types_.push_back(static_cast<int>(found ? found->second : FieldType::Text));
    }
    // After a replacement the next read() prepares the statement again on the new connection.
    connectionListener_ = db_.onConnectionReplaced([this] { one_.reset(); });
}

RecordTexts::~RecordTexts() {
    // The listener captures `this`, so it must go before the object does; the database has to
    // outlive this object.
    db_.removeConnectionListener(connectionListener_);
}

namespace {

RecordTexts::Texts textsOf(const Statement& st, const std::vector<int>& types) {
    RecordTexts::Texts t(types.size());
    std::optional<double> unused;
    for (std::size_t k = 0; k < types.size(); ++k)
        readColumnInto(st.get(), static_cast<int>(k) + 1, static_cast<FieldType>(types[k]), t[k],
                       unused);
    return t;
}

} // namespace

std::optional<RecordTexts::Texts> RecordTexts::read(std::int64_t rowid) {
    const std::string what = "Reading a run of " + inQuotes(table_);
    if (!one_)
        one_ = std::make_unique<Statement>(
            DatabaseAccess::handle(db_),
            "SELECT " + columns_ + " FROM " + quoteIdentifier(table_) + " WHERE rowid = ?1", what);
    one_->bind(1, rowid);
    std::optional<Texts> t;
    try {
        if (one_->step(what))
            t = textsOf(*one_, types_);
    } catch (...) {
        // Reset on failure as well as success: a statement left in mid-step would keep its read
        // open and refuse the next bind.
        one_->reset();
        throw;
    }
    one_->reset();
    return t;
}

std::vector<std::pair<std::int64_t, RecordTexts::Texts>> RecordTexts::readAll() {
    const std::string what = "Reading the runs of " + inQuotes(table_);
    Statement st(DatabaseAccess::handle(db_),
                 "SELECT " + columns_ + " FROM " + quoteIdentifier(table_) + " ORDER BY rowid",
                 what);
    std::vector<std::pair<std::int64_t, Texts>> all;
    while (st.step(what))
        all.emplace_back(st.int64(0), textsOf(st, types_));
    return all;
}

} // namespace store
