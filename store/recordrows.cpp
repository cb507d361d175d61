#include "store/recordrows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <sqlite3.h>

#include "store/access.h"
#include "store/error.h"
#include "store/recordset.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

namespace {

// What copyFrom's own SQL functions work from, for the one statement they serve.
struct CopyState {
    // The source set's records, ascending; the scan meets the table in the same order.
    const std::vector<std::int64_t>* ids = nullptr;
    std::size_t next = 0;
    std::size_t found = 0;
    FieldType keepType = FieldType::Text;
    const RecordRows::CopyFilter* keep = nullptr;
    std::vector<const RecordRows::CopiedField*> converted;
    std::vector<FieldType> convertedTypes;
    // Each conversion's answers by text, kept while the statement runs (the results
    // point into them): a season's runs share few dates, met one after another.
    struct Answers {
        std::map<std::string, std::optional<std::string>, std::less<>> byText;
        const std::pair<const std::string, std::optional<std::string>>* last = nullptr;
        std::optional<std::optional<std::string>> forNull;
    };
    std::vector<Answers> answers;
    const std::function<void(std::size_t, std::size_t)>* progress = nullptr;
    // The records added, handed over as the statement makes them.
    const RecordRows::TextsVisitor* seen = nullptr;
    std::int64_t before = 0; // the table's last rowid before the copy
    std::size_t added = 0;
    std::vector<std::optional<std::string_view>> seenTexts;
};

// How many records a copy or an append takes between two reports of its progress.
constexpr std::size_t kProgressEvery = 2048;

CopyState& stateOf(sqlite3_context* ctx) {
    return *static_cast<CopyState*>(sqlite3_user_data(ctx));
}

// Whether the record with this rowid is one of the set's.
void memberFunction(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    CopyState& s = stateOf(ctx);
    const std::int64_t id = sqlite3_value_int64(argv[0]);
    const auto& ids = *s.ids;
    while (s.next < ids.size() && ids[s.next] < id)
        ++s.next;
    const bool in = s.next < ids.size() && ids[s.next] == id;
    if (in) {
        ++s.found;
        ++s.next;
        if (s.progress && *s.progress && s.found % kProgressEvery == 0)
            (*s.progress)(s.found, ids.size());
    }
    sqlite3_result_int(ctx, in ? 1 : 0);
}

void keepFunction(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    CopyState& s = stateOf(ctx);
    try {
        sqlite3_result_int(ctx, (*s.keep)(readValue(argv[0], s.keepType).text) ? 1 : 0);
    } catch (...) {
        sqlite3_result_error(ctx, "the filter failed", -1);
    }
}

// convert(k, value): the k-th converted field's conversion of the value's text.
void convertFunction(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    CopyState& s = stateOf(ctx);
    const auto k = static_cast<std::size_t>(sqlite3_value_int(argv[0]));
    try {
        CopyState::Answers& a = s.answers.at(k);
        const std::optional<std::string>* out = nullptr;
        if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
            // A text is looked up as it stands, copied only the first time it is met.
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            const std::string_view in(p ? p : "",
                                      static_cast<std::size_t>(sqlite3_value_bytes(argv[1])));
            if (!a.last || a.last->first != in) {
                auto it = a.byText.find(in);
                if (it == a.byText.end())
                    it = a.byText.emplace(std::string(in), s.converted[k]->convert(std::string(in)))
                             .first;
                a.last = &*it;
            }
            out = &a.last->second;
        } else if (auto in = readValue(argv[1], s.convertedTypes[k]).text) {
            auto it = a.byText.find(*in);
            if (it == a.byText.end())
                it = a.byText.emplace(*in, s.converted[k]->convert(in)).first;
            out = &it->second;
        } else {
            if (!a.forNull)
                a.forNull = s.converted[k]->convert(std::nullopt);
            out = &*a.forNull;
        }
        if (*out) // kept unchanged until the statement is done: not copied
            sqlite3_result_text64(ctx, (*out)->data(), (*out)->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_result_null(ctx);
    } catch (...) {
        sqlite3_result_error(ctx, "the conversion failed", -1);
    }
}

// seen(observed...): hands the record about to be added over; true.
void seenFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CopyState& s = stateOf(ctx);
    try {
        for (int k = 0; k < argc; ++k) {
            auto& t = s.seenTexts[static_cast<std::size_t>(k)];
            t.reset();
            if (sqlite3_value_type(argv[k]) == SQLITE_NULL)
                continue;
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[k]));
            const auto n = static_cast<std::size_t>(sqlite3_value_bytes(argv[k]));
            if (p && n > 0)
                t = std::string_view(p, n); // an empty text is stored as none
        }
        ++s.added;
        (*s.seen)(s.added - 1, s.before + static_cast<std::int64_t>(s.added), s.seenTexts);
        sqlite3_result_int(ctx, 1);
    } catch (...) {
        sqlite3_result_error(ctx, "the copy could not be followed", -1);
    }
}

// The functions live only while one copy runs.
class CopyFunctions {
public:
    CopyFunctions(sqlite3* h, CopyState& state) : h_(h) {
        add("dravlin_copy_member", 1, &state, memberFunction);
        add("dravlin_copy_keep", 1, &state, keepFunction);
        add("dravlin_copy_convert", 2, &state, convertFunction);
        if (state.seen)
            add("dravlin_copy_seen", -1, &state, seenFunction);
    }
    ~CopyFunctions() {
        for (const auto& [name, argc] : made_)
            sqlite3_create_function_v2(h_, name, argc, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                       nullptr, nullptr);
    }
    CopyFunctions(const CopyFunctions&) = delete;
    CopyFunctions& operator=(const CopyFunctions&) = delete;

private:
    void add(const char* name, int argc, CopyState* state,
             void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
        // Direct only: no view or trigger a file carries can reach them.
        if (sqlite3_create_function_v2(h_, name, argc, SQLITE_UTF8 | SQLITE_DIRECTONLY, state, fn,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(std::string("Could not prepare the copy: ") + sqlite3_errmsg(h_) + ".");
        made_.emplace_back(name, argc);
    }
    sqlite3* h_;
    std::vector<std::pair<const char*, int>> made_;
};

// The progress of one INSERT ... SELECT with no function of its own to count its rows:
// SQLite's progress handler looks, every so often, how far the last rowid added has come.
class InsertProgress {
public:
    InsertProgress(sqlite3* h, std::int64_t before, std::size_t total,
                   const std::function<void(std::size_t, std::size_t)>* progress)
        : h_(h), before_(before), total_(total), progress_(progress) {
        if (!progress_ || !*progress_)
            return;
        sqlite3_set_last_insert_rowid(h_, before_);
        sqlite3_progress_handler(h_, kOpsBetweenLooks, &InsertProgress::look, this);
    }
    ~InsertProgress() {
        if (progress_ && *progress_)
            sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    }
    InsertProgress(const InsertProgress&) = delete;
    InsertProgress& operator=(const InsertProgress&) = delete;

private:
    static constexpr int kOpsBetweenLooks = 4000;
    static int look(void* self) {
        auto& w = *static_cast<InsertProgress*>(self);
        const std::int64_t added = sqlite3_last_insert_rowid(w.h_) - w.before_;
        if (added <= 0)
            return 0;
        const auto done = std::min(static_cast<std::size_t>(added), w.total_);
        if (done / kProgressEvery > w.reported_) {
            w.reported_ = done / kProgressEvery;
            (*w.progress_)(w.reported_ * kProgressEvery, w.total_);
        }
        return 0; // never stops the statement
    }
    sqlite3* h_;
    std::int64_t before_;
    std::size_t total_;
    const std::function<void(std::size_t, std::size_t)>* progress_;
    std::size_t reported_ = 0;
};

} // namespace

std::string copiedTextSql(const std::string& column) {
    // The text the codec reads (SQLite's own for a number), an empty one as none;
    // compared byte by byte whatever collation the field declares.
    // (CASE, not NULLIF: a function would copy every text once more.)
    const std::string text = "CAST(" + column + " AS TEXT)";
    return "CASE WHEN " + text + " COLLATE BINARY = '' THEN NULL ELSE " + text + " END";
}

namespace {

bool isUtf8(sqlite3* h) {
    Statement st(h, "PRAGMA encoding", "Could not read the file's text encoding");
    return st.step() && st.text(0) == "UTF-8";
}

} // namespace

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

RecordRows::RecordRows(RecordSet& set) : set_(set) {
    // Whole sets work by position: the set's list of records is read now.
    set_.list();
}

bool RecordRows::hasNoDefault(const std::string& field) const {
    const int i = set_.findField(field);
    if (i < 0)
        return false;
    Statement st(DatabaseAccess::handle(set_.db_),
                 "SELECT dflt_value IS NULL FROM pragma_table_info(?1) WHERE name = ?2",
                 "Could not read the layout of " + inQuotes(set_.retained_));
    st.bind(1, std::string_view(set_.retained_));
    st.bind(2, std::string_view(set_.fieldNames_[static_cast<std::size_t>(i)]));
    return st.step() && st.int64(0) == 1;
}

RecordRows::FileStamp RecordRows::fileStamp() const {
    sqlite3* h = DatabaseAccess::handle(set_.db_);
    Statement st(h, "PRAGMA data_version", "Could not read the file's state");
    FileStamp stamp;
    stamp.changes = sqlite3_total_changes64(h);
    if (st.step())
        stamp.version = st.int64(0);
    return stamp;
}

bool RecordRows::inStoredOrder() const {
    const auto& open = set_.open_;
    const auto& wanted = set_.wanted_;
    return set_.bound_ && set_.sortedByRowid_ && open.conditions.empty() && !open.none &&
           open.orderField.empty() && wanted.table == open.table && wanted.conditions.empty() &&
           !wanted.none && wanted.orderField.empty() && set_.wantReadOnly_ == set_.readOnly_;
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

void RecordRows::visitTexts(const std::vector<std::string>& fields, const TextsVisitor& visit,
                            std::int64_t fromId) const {
    const auto idx = fieldIndexes(fields);
    // Where the set's list is in stored order (as the table's own is) positions follow
    // the scan; otherwise each record's position is looked up.
    const auto& ids = set_.rowids_;
    const bool ascending = std::is_sorted(ids.begin(), ids.end());
    std::vector<std::pair<std::int64_t, std::size_t>> byId;
    if (!ascending) {
        byId.reserve(ids.size());
        for (std::size_t p = 0; p < ids.size(); ++p)
            byId.emplace_back(ids[p], p);
        std::sort(byId.begin(), byId.end());
    }
    std::string cols = "rowid";
    for (int i : idx)
        cols += ", " + quoteIdentifier(set_.fieldNames_[i]);
    const std::string what = "Could not read the records of " + inQuotes(set_.retained_);
    Statement st(DatabaseAccess::handle(set_.db_),
                 "SELECT " + cols + " FROM " + quoteIdentifier(set_.retained_) +
                     " WHERE rowid >= ?1 ORDER BY rowid",
                 what);
    st.bind(1, fromId);
    std::vector<std::optional<std::string_view>> texts(idx.size());
    // A number in a Single or Double field is shown in its own written form, made here.
    std::vector<std::optional<std::string>> made(idx.size());
    std::size_t next =
        static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), fromId) - ids.begin());
    while (st.step(what)) {
        const std::int64_t id = st.int64(0);
        std::size_t position = 0;
        if (ascending) {
            while (next < ids.size() && ids[next] < id)
                ++next;
            if (next == ids.size() || ids[next] != id)
                continue;
            position = next++;
        } else {
            const auto it =
                std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, std::size_t{0}));
            if (it == byId.end() || it->first != id)
                continue;
            position = it->second;
        }
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const int col = static_cast<int>(k) + 1;
            const FieldType type = set_.fieldTypes_[idx[k]];
            const int stored = sqlite3_column_type(st.get(), col);
            if (stored == SQLITE_NULL) {
                texts[k].reset();
            } else if ((stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) &&
                       (type == FieldType::Single || type == FieldType::Double)) {
                made[k] = readColumn(st.get(), col, type).text;
                texts[k] = made[k] ? std::optional<std::string_view>(*made[k]) : std::nullopt;
            } else {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), col));
                texts[k] = std::string_view(
                    p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), col)));
            }
        }
        visit(position, id, texts);
    }
}

void RecordRows::appendRows(const std::vector<std::string>& fields,
                            const std::vector<std::vector<std::optional<std::string>>>& rows) {
    checkWritable("no record can be added");
    const auto idx = fieldIndexes(fields);
    if (rows.empty())
        return;
    for (const auto& r : rows) {
        if (r.size() != idx.size())
            throw Error("A record to add does not match its fields.");
        for (std::size_t k = 0; k < idx.size(); ++k)
            set_.canonical(idx[k], r[k]); // refuses what the field cannot hold
    }
    std::string cols, marks;
    for (std::size_t k = 0; k < idx.size(); ++k) {
        cols += (k ? ", " : "") + quoteIdentifier(set_.fieldNames_[idx[k]]);
        marks += (k ? ", ?" : "?") + std::to_string(k + 1);
    }
    const std::string what = "Could not store the records in " + inQuotes(set_.retained_);
    sqlite3* h = DatabaseAccess::handle(set_.db_);
    std::vector<std::int64_t> added;
    added.reserve(rows.size());
    // The observed fields among those written (each a text field, kept as given).
    std::vector<std::size_t> seenAt;
    if (seen_ && !observed_.empty()) {
        for (const auto& o : observed_) {
            const auto at = std::find(fields.begin(), fields.end(), o);
            if (at == fields.end() ||
                !isTextType(set_.fieldTypes_[idx[static_cast<std::size_t>(at - fields.begin())]])) {
                seenAt.clear();
                break;
            }
            seenAt.push_back(static_cast<std::size_t>(at - fields.begin()));
        }
    }
    std::vector<std::optional<std::string_view>> seenTexts(seenAt.size());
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
            added.push_back(sqlite3_last_insert_rowid(h));
            if (!seenAt.empty()) {
                for (std::size_t o = 0; o < seenAt.size(); ++o) {
                    const auto& v = r[seenAt[o]];
                    seenTexts[o] =
                        v && !v->empty() ? std::optional<std::string_view>(*v) : std::nullopt;
                }
                seen_(added.size() - 1, added.back(), seenTexts);
            }
            if (progress_ && added.size() % kProgressEvery == 0)
                progress_(added.size(), rows.size());
        }
        step.commit();
    });
    noteAdded(added);
}

std::optional<std::size_t> RecordRows::copyFrom(const RecordSet& source,
                                                const std::vector<CopiedField>& fields,
                                                const std::string& keepField,
                                                const CopyFilter& keep) {
    checkWritable("no record can be added");
    if (!source.bound_)
        throw Error("The record set is not open.");
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const auto& f : fields)
        names.push_back(f.field);
    const auto idx = fieldIndexes(names);
    RecordSet& from = const_cast<RecordSet&>(source);
    RecordRows src(from);
    std::vector<std::string> fromNames;
    for (const auto& f : fields)
        if (f.from)
            fromNames.push_back(*f.from);
    if (keep)
        fromNames.push_back(keepField);
    const auto fromIdx = src.fieldIndexes(fromNames);

    // Where SQL's own text of a value is the codec's: text fields written, and read from
    // fields that hold no Single or Double (whose texts the codec makes itself).
    for (int i : idx)
        if (!isTextType(set_.fieldTypes_[i]))
            return std::nullopt;
    for (int i : fromIdx) {
        const FieldType t = source.fieldTypes_[i];
        if (t == FieldType::Single || t == FieldType::Double)
            return std::nullopt;
    }
    source.list();
    const auto& ids = source.rowids_;
    if (!std::is_sorted(ids.begin(), ids.end()) ||
        std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return std::nullopt;
    if (source.retained_ == set_.retained_)
        return std::nullopt;
    if (ids.empty())
        return 0; // nothing to copy, as rows() would read none
    sqlite3* h = DatabaseAccess::handle(set_.db_);
    if (!isUtf8(h))
        return std::nullopt;

    CopyState state;
    state.ids = &ids;
    state.progress = &progress_;
    std::string cols, exprs;
    std::vector<std::optional<std::string>> fixed;
    std::size_t k = 0;
    // The observed fields, each a plain copy of a source field: that field handed over.
    // A field the copy does not write, with no default declared, holds none in every
    // record added: handed over as none.
    std::string observed;
    if (seen_ && !observed_.empty()) {
        std::size_t taken = 0;
        for (const auto& o : observed_) {
            std::size_t from = 0;
            bool written = false;
            for (const auto& f : fields) {
                if (f.field == o) {
                    written = true;
                    if (f.from && !f.convert) {
                        observed += ", " + quoteIdentifier(source.fieldNames_[fromIdx[from]]);
                        ++taken;
                    }
                    break;
                }
                from += f.from ? 1 : 0;
            }
            if (!written && hasNoDefault(o)) {
                observed += ", NULL";
                ++taken;
            }
        }
        if (taken == observed_.size()) {
            state.seen = &seen_;
            state.seenTexts.resize(taken);
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        cols += (i ? ", " : "") + quoteIdentifier(set_.fieldNames_[idx[i]]);
        exprs += i ? ", " : "";
        if (!f.from) {
            fixed.push_back(f.fixed);
            exprs += "?" + std::to_string(fixed.size());
            continue;
        }
        const int c = fromIdx[k++];
        const std::string col = quoteIdentifier(source.fieldNames_[c]);
        if (f.convert) {
            exprs +=
                "dravlin_copy_convert(" + std::to_string(state.converted.size()) + ", " + col + ")";
            state.converted.push_back(&f);
            state.convertedTypes.push_back(source.fieldTypes_[c]);
            state.answers.emplace_back();
        } else {
            exprs += copiedTextSql(col);
        }
    }
    // A list without gaps holds every rowid between its first and its last: the range
    // alone picks its records, and the count of those added shows whether all were
    // there. A filtered copy adds fewer, so it counts them as it meets them.
    const bool whole =
        !keep && static_cast<std::size_t>(ids.back() - ids.front()) + 1 == ids.size();
    // The record's tests in this order, each only where the one before took it (in one
    // CASE: SQLite may reorder the terms of an AND), the last handing it over.
    std::vector<std::string> tests;
    if (!whole)
        tests.emplace_back("dravlin_copy_member(rowid)");
    if (keep) {
        state.keep = &keep;
        state.keepType = source.fieldTypes_[fromIdx.back()];
        tests.push_back("dravlin_copy_keep(" + quoteIdentifier(source.fieldNames_[fromIdx.back()]) +
                        ")");
    }
    if (state.seen)
        tests.push_back("dravlin_copy_seen(" + observed.substr(2) + ")");
    std::string where = "rowid BETWEEN ?" + std::to_string(fixed.size() + 1) + " AND ?" +
                        std::to_string(fixed.size() + 2);
    if (!tests.empty()) {
        std::string gate = tests.back();
        for (auto t = tests.rbegin() + 1; t != tests.rend(); ++t) {
            std::string outer = "CASE WHEN ";
            outer += *t;
            outer += " THEN ";
            outer += gate;
            outer += " ELSE 0 END";
            gate = std::move(outer);
        }
        where += " AND " + gate;
    }
    const std::string what = "Could not store the records in " + inQuotes(set_.retained_);
    bool exact = false;
    std::vector<std::int64_t> added;
    set_.db_.guardWrite([&] {
        CopyFunctions functions(h, state);
        Transaction step(set_.db_);
        Statement last(h, "SELECT max(rowid) FROM " + quoteIdentifier(set_.retained_), what);
        last.step(what);
        const std::int64_t before = last.isNull(0) ? 0 : last.int64(0);
        last.reset();
        state.before = before;
        Statement st(h,
                     "INSERT INTO " + quoteIdentifier(set_.retained_) + " (" + cols + ") SELECT " +
                         exprs + " FROM " + quoteIdentifier(source.retained_) + " WHERE " + where +
                         " ORDER BY rowid",
                     what);
        for (std::size_t p = 0; p < fixed.size(); ++p)
            st.bind(static_cast<int>(p) + 1, fixed[p]);
        st.bind(static_cast<int>(fixed.size()) + 1, ids.front());
        st.bind(static_cast<int>(fixed.size()) + 2, ids.back());
        {
            const InsertProgress watch(h, before, ids.size(), whole ? &progress_ : nullptr);
            st.run(what);
        }
        const auto n = static_cast<std::int64_t>(sqlite3_changes64(h));
        if (whole)
            state.found = static_cast<std::size_t>(n);
        // Every record of the list met once, and the new ones numbered on from the last
        // as one insert at a time numbers them; else the step is taken back unmade.
        if (state.found != ids.size() || (n > 0 && sqlite3_last_insert_rowid(h) != before + n))
            return;
        step.commit();
        exact = true;
        added.reserve(static_cast<std::size_t>(n));
        for (std::int64_t id = before + 1; id <= before + n; ++id)
            added.push_back(id);
    });
    if (!exact)
        return std::nullopt;
    noteAdded(added);
    return added.size();
}

void RecordRows::noteAdded(const std::vector<std::int64_t>& added) {
    // The end of the set stays the end: a cursor past the last record stays past it.
    const int oldSize = static_cast<int>(set_.rowids_.size());
    set_.rowids_.insert(set_.rowids_.end(), added.begin(), added.end());
    if (set_.pos_ >= oldSize && set_.pos_ != RecordSet::kEnd)
        set_.pos_ = static_cast<int>(set_.rowids_.size());
    set_.cacheValid_ = false;
}

namespace {

// The numbers of one setNumbersAt, for its one statement: each record's by its rowid.
struct NumberState {
    std::vector<std::pair<std::int64_t, std::size_t>> byId; // rowid, position; ascending
    const std::vector<std::vector<double>>* rows = nullptr;
    // Per position: whether its record takes new numbers (empty: every record written).
    std::vector<char> changed;
    std::int64_t lastId = 0;
    std::ptrdiff_t lastAt = -1;

    std::ptrdiff_t find(std::int64_t id) {
        if (lastAt >= 0 && lastId == id)
            return lastAt;
        const auto it = std::lower_bound(byId.begin(), byId.end(), id,
                                         [](const std::pair<std::int64_t, std::size_t>& e,
                                            std::int64_t v) { return e.first < v; });
        lastId = id;
        lastAt = it != byId.end() && it->first == id ? static_cast<std::ptrdiff_t>(it->second) : -1;
        return lastAt;
    }
};

// number(k, rowid): the k-th number of the record; Null for a record not written.
void numberFunction(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    auto& s = *static_cast<NumberState*>(sqlite3_user_data(ctx));
    const auto k = static_cast<std::size_t>(sqlite3_value_int(argv[0]));
    const auto at = s.find(sqlite3_value_int64(argv[1]));
    if (at < 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, (*s.rows)[static_cast<std::size_t>(at)][k]);
}

void writtenFunction(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    auto& s = *static_cast<NumberState*>(sqlite3_user_data(ctx));
    const auto at = s.find(sqlite3_value_int64(argv[0]));
    const bool written =
        at >= 0 && (s.changed.empty() || s.changed[static_cast<std::size_t>(at)] != 0);
    sqlite3_result_int(ctx, written ? 1 : 0);
}

// Whether a stored value is not the number `n`, as SQL's IS NOT compares them.
bool storedDiffers(sqlite3_stmt* st, int col, double n) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col) != n;
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(st, col);
        // Equal only where the integer is exactly that number.
        return !(n >= -9223372036854775808.0 && n < 9223372036854775808.0 &&
                 static_cast<double>(i) == n && static_cast<sqlite3_int64>(n) == i);
    }
    default:
        return true; // Null, a text or a blob is never a number
    }
}

bool isReal(FieldType t) {
    return t == FieldType::Single || t == FieldType::Double;
}

} // namespace

void RecordRows::setNumbersAt(const std::vector<std::string>& fields,
                              const std::vector<std::vector<double>>& rows, bool allNew) {
    checkWritable("nothing can be stored");
    const auto idx = fieldIndexes(fields);
    if (rows.size() > set_.rowids_.size())
        throw Error("There are more values than records.");
    if (rows.empty())
        return;
    // Every value checked first: a refused one leaves the file as it was.
    bool single = false;
    for (const auto& r : rows) {
        if (r.size() != idx.size())
            throw Error("A record's values do not match its fields.");
        for (std::size_t k = 0; k < idx.size(); ++k) {
            if (!std::isfinite(r[k]))
                throw Error("The field " + inQuotes(set_.fieldNames_[idx[k]]) +
                            " cannot hold a number out of range.");
            single = single || set_.fieldTypes_[idx[k]] == FieldType::Single;
        }
    }
    // A Single field stores its number rounded to single precision (copied only then).
    std::vector<std::vector<double>> rounded;
    if (single) {
        rounded = rows;
        for (auto& r : rounded)
            for (std::size_t k = 0; k < idx.size(); ++k)
                if (set_.fieldTypes_[idx[k]] == FieldType::Single)
                    r[k] = static_cast<double>(static_cast<float>(r[k]));
    }
    const std::vector<std::vector<double>>& values = single ? rounded : rows;
    NumberState state;
    state.rows = &values;
    state.byId.reserve(values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
        state.byId.emplace_back(set_.rowids_[p], p);
    std::sort(state.byId.begin(), state.byId.end());
    const bool unique =
        std::adjacent_find(state.byId.begin(), state.byId.end(), [](const auto& a, const auto& b) {
            return a.first == b.first;
        }) == state.byId.end();

    const std::string what = "Could not store the records in " + inQuotes(set_.retained_);
    sqlite3* h = DatabaseAccess::handle(set_.db_);
    if (!unique) {
        // A record listed twice takes its last values, one record at a time.
        std::string sets;
        for (std::size_t k = 0; k < idx.size(); ++k)
            sets += (k ? ", " : "") + quoteIdentifier(set_.fieldNames_[idx[k]]) + " = ?" +
                    std::to_string(k + 1);
        const int idParam = static_cast<int>(idx.size()) + 1;
        set_.db_.guardWrite([&] {
            Transaction step(set_.db_);
            Statement st(h,
                         "UPDATE " + quoteIdentifier(set_.retained_) + " SET " + sets +
                             " WHERE rowid = ?" + std::to_string(idParam),
                         what);
            for (std::size_t p = 0; p < values.size(); ++p) {
                for (std::size_t k = 0; k < idx.size(); ++k)
                    st.bind(static_cast<int>(k) + 1, values[p][k]);
                st.bind(idParam, set_.rowids_[p]);
                st.run(what);
            }
            step.commit();
        });
        set_.cacheValid_ = false;
        return;
    }
    // One statement over the records, rewriting only those whose numbers differ: a
    // number stored again unchanged would leave the same bytes (in a field of real
    // affinity, where 2 and 2.0 are stored alike).
    std::string sets;
    bool allReal = true;
    for (std::size_t k = 0; k < idx.size(); ++k) {
        sets += k ? ", " : "";
        sets += quoteIdentifier(set_.fieldNames_[idx[k]]);
        sets += " = dravlin_number(" + std::to_string(k) + ", rowid)";
        allReal = allReal && isReal(set_.fieldTypes_[idx[k]]);
    }
    const std::string sql = "UPDATE " + quoteIdentifier(set_.retained_) + " SET " + sets +
                            " WHERE rowid BETWEEN ?1 AND ?2";
    // Records without a gap between them, all taking new numbers: the range alone picks
    // them.
    const bool whole =
        static_cast<std::size_t>(state.byId.back().first - state.byId.front().first) + 1 ==
        state.byId.size();
    set_.db_.guardWrite([&] {
        struct Functions {
            sqlite3* h;
            ~Functions() {
                sqlite3_create_function_v2(h, "dravlin_number", 2, SQLITE_UTF8, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
                sqlite3_create_function_v2(h, "dravlin_written", 1, SQLITE_UTF8, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
            }
        } functions{h};
        if (sqlite3_create_function_v2(h, "dravlin_number", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                       &state, numberFunction, nullptr, nullptr,
                                       nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(h, "dravlin_written", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                       &state, writtenFunction, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            throw Error(what + ": " + sqlite3_errmsg(h) + ".");
        Transaction step(set_.db_);
        if (allReal && !allNew) {
            // Which records hold other numbers now, found in one read; none: nothing to
            // write.
            std::string cols = "rowid";
            for (int i : idx)
                cols += ", " + quoteIdentifier(set_.fieldNames_[i]);
            Statement read(h,
                           "SELECT " + cols + " FROM " + quoteIdentifier(set_.retained_) +
                               " WHERE rowid BETWEEN ?1 AND ?2",
                           what);
            read.bind(1, state.byId.front().first);
            read.bind(2, state.byId.back().first);
            state.changed.assign(values.size(), 0);
            bool any = false;
            while (read.step(what)) {
                const auto at = state.find(read.int64(0));
                if (at < 0)
                    continue;
                const auto& r = values[static_cast<std::size_t>(at)];
                bool differs = false;
                for (std::size_t k = 0; k < r.size() && !differs; ++k)
                    differs = storedDiffers(read.get(), static_cast<int>(k) + 1, r[k]);
                state.changed[static_cast<std::size_t>(at)] = differs ? 1 : 0;
                any = any || differs;
            }
            if (!any) {
                step.commit(); // read only: the file stays as it was
                return;
            }
        }
        Statement st(h, whole && state.changed.empty() ? sql : sql + " AND dravlin_written(rowid)",
                     what);
        st.bind(1, state.byId.front().first);
        st.bind(2, state.byId.back().first);
        st.run(what);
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
