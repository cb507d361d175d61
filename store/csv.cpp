/*
 * Turns a record set's stored runs into CSV text or a CSV file, and appends the runs of a CSV file
 * to a run database. Export reads the records afresh by rowid in the set's order, builds the whole
 * text in memory and puts it in place by a rename. Import works in stages: it matches the header
 * to the run fields, builds one INSERT from that match, notes which run numbers the table holds,
 * then checks, numbers and stores the rows one by one inside a single transaction. The order of
 * the header's columns ties the stages together, since the cells, the statement's parameters and
 * the field definitions are all looked up through it. A fault or a cancelled import ends in a
 * rollback.
 */
#include "store/csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "calc/csv.h"
#include "calc/numbers.h"
#include "store/access.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/recordset.h"
#include "store/runtable.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

namespace {

// The top of the signed 16-bit range; the import refuses a row rather than number it past this.
constexpr int kHighestRun = 32767;
// Taken from the array type at compile time, so the generated SQL and the fixed-size arrays here
// follow the layout when fields are added.
constexpr std::size_t kFieldCount = std::tuple_size_v<std::decay_t<decltype(runFields())>>;

// These two belong to the first record alone: the import stores Null for them in every other run.
bool isConstant(std::string_view field) {
    return field == "tscalcd" || field == "predcalcd";
}

// The shortest text that reads back as the same Single.
std::string singleText(double stored) {
    // The cast to float matters: 0.1 stored as a Single comes back as the double
    // 0.10000000149011612, and only as a float does it print as "0.1". The longest shortest-form
    // float is well under 32 characters, so the buffer cannot run out.
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(stored));
    return std::string(buf.data(), r.ptr);
}

// Result column i is runFields()[i], and the rowid follows at index kFieldCount; runsCsv relies on
// both positions.
std::string selectFields(const std::string& table) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (i)
            sql += ',';
        sql += quoteIdentifier(std::string(runFields()[i].name));
    }
    return sql + ",rowid FROM " + quoteIdentifier(table);
}

// Binary mode hands the CSV reader the line ends as they stand in the file. An empty file gives an
// empty string here, and importRunsCsv reports it.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("The file " + inQuotes(utf8Path(file)) + " could not be opened.");
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        throw Error("The file " + inQuotes(utf8Path(file)) + " could not be read.");
    return std::move(s).str();
}

// Folds ASCII letters only and strips blanks and tabs at both ends, so " TSUsed" matches the field
// tsused; other bytes stay as they are.
std::string trimmedLower(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The run field each column of the header names (index into runFields()).
std::vector<std::size_t> matchHeader(const std::vector<std::string>& header) {
    // Entry c belongs to header column c, the same position the import uses for a row's cells; f
    // == kFieldCount after the search means no field has that name.
    std::vector<std::size_t> columns;
    std::array<bool, kFieldCount> seen{};
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name = trimmedLower(header[c]);
        if (name.empty())
            throw Error("Column " + std::to_string(c + 1) + " of the header has no name.");
        std::size_t f = 0;
        while (f < kFieldCount && runFields()[f].name != name)
            ++f;
        if (f == kFieldCount)
            throw Error("The column " + inQuotes(header[c]) + " is not a field of a run database.");
        // An INSERT can name a column once, and two cells for one field would leave it open which
        // counts.
        if (seen[f])
            throw Error("The column " + inQuotes(header[c]) + " appears more than once.");
        seen[f] = true;
        columns.push_back(f);
    }
    return columns;
}

std::string cellError(std::size_t line, std::string_view field, const std::string& reason) {
    return "Line " + std::to_string(line) + ", column " + inQuotes(field) + ": " + reason;
}

std::string highestRunMessage(std::size_t line) {
    return "Line " + std::to_string(line) + ": Run " + std::to_string(kHighestRun) +
           " is the highest run number: no further run can be added to this run database.";
}

// The first record a creation made, when it is all `table` holds and nothing was
// typed into it (run 1, the seed constants and their TS ratio, `tsused` at its
// default): an import takes its place. Holds its constants as stored.
struct Seed {
    // Empty where the stored constant is Null, so that bind puts a Null back rather than a 0.
    std::optional<double> tscalcd;
    std::optional<double> predcalcd;
    // Takes one of the two constants as `field`; any other name would get predcalcd, so callers
    // test isConstant first.
    void bind(Statement& st, int param, std::string_view field) const {
        const auto& kept = field == "tscalcd" ? tscalcd : predcalcd;
        if (kept)
            st.bind(param, *kept);
        else
            st.bindNull(param);
    }
};
std::optional<Seed> untouchedSeed(sqlite3* db, const std::string& table) {
    const std::string what = "Could not read the first record of " + inQuotes(table);
    // LIMIT 2 is enough to tell one record from several. SELECT * also brings in columns outside
    // the layout, so a value in one of those counts as something typed in.
    Statement rows(db, "SELECT * FROM " + quoteIdentifier(table) + " LIMIT 2", what);
    if (!rows.step(what))
        return std::nullopt;
    Seed seed;
    std::optional<std::string> tsratio;
    bool isOne = false;
    const int n = sqlite3_column_count(rows.get());
    for (int c = 0; c < n; ++c) {
        const std::string_view name = sqlite3_column_name(rows.get(), c);
        if (equalsNoCase(name, "run")) {
            isOne = sqlite3_column_type(rows.get(), c) == SQLITE_INTEGER && rows.int64(c) == 1;
        } else if (equalsNoCase(name, "tscalcd")) {
            if (!rows.isNull(c))
                seed.tscalcd = rows.real(c);
        } else if (equalsNoCase(name, "predcalcd")) {
            if (!rows.isNull(c))
                seed.predcalcd = rows.real(c);
        } else if (equalsNoCase(name, "tsratio")) {
            // Kept for the comparison after the loop, because tscalcd may stand later in the
            // table's column order.
            tsratio = rows.optText(c);
        } else if (equalsNoCase(name, "tsused")) {
            if (!rows.isNull(c) && rows.text(c) != "0")
                return std::nullopt;
        } else if (!rows.isNull(c)) {
            return std::nullopt;
        }
    }
    // The second step succeeds only if there is another record, and then the first one is no
    // longer all the table holds.
    if (!isOne || rows.step(what))
        return std::nullopt;
    // The TS ratio a creation writes is its constant's 7-digit text.
    if (tsratio && tsratio != calc::sevenDigitText(static_cast<float>(seed.tscalcd.value_or(0.0))))
        return std::nullopt;
    return seed;
}

} // namespace

std::string runsCsv(const RecordSet& set, const CsvProgress& progress) {
    Database& db = set.database();
    const auto table = db.storedTableName(set.table());
    if (!table)
        throw Error("The run database " + inQuotes(set.table()) + " is not in the file.");
    const std::vector<std::int64_t>& ids = set.recordIds();
    // Records in stored order (the whole run database, a selection) come from one scan
    // of the table; each lookup on its own would lock and unlock the file.
    const bool ascending = std::is_sorted(ids.begin(), ids.end());
    // The two forms are used differently: the scan is stepped through once with no parameter,
    // while the lookup is reset and bound anew for each id.
    Statement st(DatabaseAccess::handle(db),
                 selectFields(*table) + (ascending ? " ORDER BY rowid" : " WHERE rowid = ?"),
                 "Could not read the runs");

    std::string out;
    out.reserve(ids.size() * 160 + 400);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (i)
            out += ',';
        out += runFields()[i].name;
    }
    out += "\r\n";
    std::optional<std::string> text;
    std::optional<double> number;
    // Told every so many records: often enough for a bar to move smoothly.
    constexpr std::size_t kEvery = 512;
    std::size_t sinceTold = 0;
    bool cancelled = false;
    // Counts calls, not records written, so a scan passing over many unselected records still
    // reports and can still be cancelled. Below 512 calls `progress` is not told at all.
    auto tell = [&](std::size_t done) {
        if (!progress || ++sinceTold < kEvery)
            return;
        sinceTold = 0;
        cancelled = !progress(done, ids.size());
    };
    auto appendRow = [&] {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            const FieldDef& f = runFields()[i];
            readColumnInto(st.get(), static_cast<int>(i), f.type, text, number);
            if (i)
                out += ',';
            // A Single field holding something that did not read as a number falls through to its
            // text; a Null gives neither and leaves the cell empty.
            if (f.type == FieldType::Single && number)
                out += singleText(*number);
            else if (text)
                calc::appendCsvField(out, *text);
        }
        out += "\r\n";
    };
    if (ascending) {
        std::size_t next = 0;
        // Walks the ids and the table side by side, both ascending. With ids 2, 5, 9 and stored
        // rowids 1, 2, 3, 9, rows 1 and 3 are passed over, 2 is written, and at row 9 the missing
        // 5 is skipped before 9 is written. The loop ends once the ids run out, without reading
        // the rest of the table.
        while (!cancelled && next < ids.size() && st.step("Could not read the runs")) {
            const std::int64_t id = st.int64(static_cast<int>(kFieldCount));
            while (next < ids.size() && ids[next] < id)
                ++next; // deleted meanwhile
            if (next < ids.size() && ids[next] == id) {
                appendRow();
                ++next;
            }
            tell(next);
        }
    } else {
        for (std::size_t i = 0; i < ids.size() && !cancelled; ++i) {
            st.reset();
            st.bind(1, ids[i]);
            // An id whose record has been deleted meanwhile yields no row and is left out, as in
            // the scan.
            if (st.step("Could not read the runs"))
                appendRow();
            tell(i + 1);
        }
    }
    if (cancelled)
        return {};
    return out;
}

int exportRunsCsv(const RecordSet& set, const std::filesystem::path& file,
                  const CsvProgress& progress) {
    bool cancelled = false;
    // The wrapper records the cancellation itself, since runsCsv reports it only through an empty
    // text. The text is complete before any file is touched, so cancelling leaves the disk alone.
    const std::string text = runsCsv(set, [&](std::size_t done, std::size_t total) {
        cancelled = progress && !progress(done, total);
        return !cancelled;
    });
    if (cancelled)
        return -1;
    // Written beside the target and moved over it, so a failed write never leaves a
    // half file in its place.
    std::filesystem::path part = file;
    // "runs.csv" is built as "runs.csv.part" in the same folder, which keeps the rename on one
    // file system; a leftover of that name is overwritten.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test, because buffered bytes may fail to reach the file only at the
        // flush. A failed opening shows up in the same test.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw Error("The file " + inQuotes(utf8Path(file)) + " could not be written.");
        }
    }
    std::error_code ec;
    // The rename replaces an existing target in one step; until it succeeds the old file is still
    // there.
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        throw Error("The file " + inQuotes(utf8Path(file)) + " could not be written.");
    }
    return static_cast<int>(set.recordIds().size());
}

CsvImportResult importRunsCsv(Database& db, const std::string& table,
                              const std::filesystem::path& file, const CsvImportOptions& options) {
    // The name is matched in any letter case, and the table's stored spelling is used from here
    // on.
    const auto stored = db.storedTableName(table);
    if (!stored || !isRunDatabase(*stored))
        throw Error("The run database " + inQuotes(table) + " is not in the file.");
    // The file is read, its header matched and the statement put together before begin(), so
    // faults found there need no rollback and the write lock is not held meanwhile.
    const std::string data = readFile(file);

    calc::CsvReader reader(data);
    calc::CsvRecord header;
    // A false return means either the end or a fault, so the reader's error has to be looked at to
    // tell them apart; the same goes for the row loop below.
    if (!reader.next(header)) {
        if (!reader.error().empty())
            throw Error("The file could not be read as CSV: " + reader.error() + ".");
        throw Error("The file is empty: it holds no header line and no runs.");
    }
    const std::vector<std::size_t> columns = matchHeader(header.cells);
    // A position in the file's columns, not in runFields(): it indexes `cells`.
    std::optional<std::size_t> runColumn;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (runFields()[columns[c]].name == "run")
            runColumn = c;

    // Only names of the layout reach the statement; every cell is a bound value.
    std::string sql = "INSERT INTO " + quoteIdentifier(*stored) + " (";
    std::string values;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        sql += quoteIdentifier(std::string(runFields()[columns[c]].name)) + ',';
        values += "?,";
    }
    // Every run needs a number, so `run` gets a parameter of its own right after the file's
    // columns. The binding below must keep this order: file columns, then `run` if added, then the
    // absent fields.
    if (!runColumn) {
        sql += "\"run\",";
        values += "?,";
    }
    // The fields the file leaves out get the layout's defaults from here: the table's
    // own DEFAULT clauses are the file's text and never run.
    std::vector<std::size_t> absent;
    {
        std::vector<std::string> held;
        Statement info(DatabaseAccess::handle(db), "SELECT name FROM pragma_table_info(?1)",
                       "Could not read a table's layout");
        info.bind(1, std::string_view(*stored));
        while (info.step())
            held.push_back(info.text(0));
        for (std::size_t f = 0; f < kFieldCount; ++f) {
            const std::string_view name = runFields()[f].name;
            // A field the table itself lacks is left out too, as naming it would make the whole
            // INSERT fail.
            if (name == "run" || std::find(columns.begin(), columns.end(), f) != columns.end() ||
                std::none_of(held.begin(), held.end(),
                             [&](const std::string& h) { return equalsNoCase(h, name); }))
                continue;
            absent.push_back(f);
            sql += quoteIdentifier(std::string(name)) + ',';
            values += "?,";
        }
    }
    // Turns the trailing comma of each list into the closing bracket, "?,?," becoming "?,?)".
    // There is at least one comma, because `run` is in the list either way.
    sql.back() = ')';
    values.back() = ')';
    sql += " VALUES (" + values;

    int lastRun = 0;
    bool wasEmpty = true;
    {
        // The last record by rowid, which need not hold the highest number: unnumbered runs carry
        // on from this one. A Null run counts as 0.
        Statement last(DatabaseAccess::handle(db),
                       "SELECT run FROM " + quoteIdentifier(*stored) +
                           " ORDER BY rowid DESC LIMIT 1",
                       "Could not read the last run");
        if (last.step()) {
            wasEmpty = false;
            lastRun = last.isNull(0) ? 0 : static_cast<int>(last.int64(0));
        }
    }

    // A run database just created takes the file as an empty one would: its first run
    // becomes the first record, with the file's constants.
    const std::optional<Seed> seed = untouchedSeed(DatabaseAccess::handle(db), *stored);
    // Record 1 is about to be deleted, so numbering starts again at 1 and the file's first run may
    // carry the constants.
    if (seed) {
        wasEmpty = true;
        lastRun = 0;
    }
    // The run numbers already held: a run of the file with one of them is numbered
    // after the highest, so no number is held twice.
    std::vector<bool> held(kHighestRun + 32769, false);
    // Maps -32768 to slot 0 and 32767 to slot 65535, the last of `held`; a number outside that
    // range must not get here.
    auto slot = [](int run) {
        const int fromLowest = run + 32768; // run numbers are 16-bit
        return static_cast<std::size_t>(fromLowest);
    };
    auto hold = [&](int run) { held[slot(run)] = true; };
    // Starts at 0, so a table holding only negative numbers still gets 1 as its first renumbered
    // run.
    int highest = 0;
    // With a seed nothing is held: its run 1 goes, and a run 1 in the file keeps its number.
    if (!seed) {
        const std::string what = "Could not read the run numbers";
        // The WHERE keeps out text, Null and numbers beyond 16 bits, which have no slot in `held`.
        Statement numbers(DatabaseAccess::handle(db),
                          "SELECT run FROM " + quoteIdentifier(*stored) +
                              " WHERE typeof(run) = 'integer' AND run BETWEEN -32768 AND 32767",
                          what);
        while (numbers.step(what)) {
            const auto run = static_cast<int>(numbers.int64(0));
            hold(run);
            highest = std::max(highest, run);
        }
    }

    CsvImportResult result;
    result.replacedSeed = seed.has_value();
    // The inserts below do not go through guardWrite, so open record sets are made to read their
    // lists here, before the table changes beside them.
    db.listRecordSets();
    // Stands outside the try: begin() throws when a transaction is open already, and the catch
    // below would otherwise roll back that transaction, which belongs to the caller.
    db.begin();
    try {
        // Done inside the transaction, so a later fault or a cancellation brings the first record
        // back.
        if (seed) {
            const std::string what = "Could not replace the first record";
            // With a WHERE, SQLite deletes record by record, and whoever keeps figures of
            // the table's records (the report card) learns of it.
            Statement(DatabaseAccess::handle(db),
                      "DELETE FROM " + quoteIdentifier(*stored) + " WHERE true", what)
                .run(what);
        }
        Statement insert(DatabaseAccess::handle(db), sql, "Could not store the runs");
        calc::CsvRecord row;
        std::vector<std::optional<std::string>> cells(columns.size());
        std::size_t sinceProgress = 0;
        while (reader.next(row)) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const FieldDef& f = runFields()[columns[c]];
                std::string& cell = row.cells[c];
                auto& value = cells[c];
                // `cells` is reused for each row, so the previous row's value must go before an
                // empty cell skips the rest.
                value.reset();
                // A cell of blanks is Null for a number or a date, but in a text field the blanks
                // are kept as text.
                if (cell.empty() || (!isTextType(f.type) && isBlankText(cell)))
                    continue; // Null, as an empty control leaves its field
                if (f.type == FieldType::Date) {
                    // Spreadsheets pad dates at times; a date is a date with blanks around.
                    cell.erase(0, cell.find_first_not_of(" \t"));
                    cell.erase(cell.find_last_not_of(" \t") + 1);
                }
                try {
                    // A date in the system's form is rewritten as YYYY-MM-DD and then still passes
                    // canonicalText like any other.
                    if (f.type == FieldType::Date && !isIsoDate(cell) && options.readDate) {
                        if (auto iso = options.readDate(cell))
                            cell = std::move(*iso);
                        else
                            throw Error("The field 'racedate' takes a date written YYYY-MM-DD" +
                                        (options.dateForm.empty() ? std::string()
                                                                  : " or " + options.dateForm) +
                                        "; " + inQuotes(shownText(cell)) + " is not one.");
                    }
                    // Called for its refusals: apart from the run check, its result is dropped and
                    // the cell's own text is what gets bound.
                    const auto canonical = canonicalText(f.name, f.type, cell);
                    if (f.name == "run" && canonical && std::stoi(*canonical) < 1)
                        // The next run is numbered from the last: below 1 it would count
                        // up into numbers the run database holds already.
                        throw Error("The field 'run' takes a run number from 1 to " +
                                    std::to_string(kHighestRun) + "; " + inQuotes(shownText(cell)) +
                                    " is outside.");
                    if (f.name == "relalt") {
                        // Relative altitude is written as integer text: a 16-bit number.
                        if (!calc::roundToInt16(calc::readLenient(cell)))
                            throw Error("The field 'relalt' takes a relative altitude from "
                                        "-32768 to 32767 feet; " +
                                        inQuotes(shownText(cell)) + " is outside.");
                    }
                } catch (const Error& e) {
                    // The field's own message does not know its place in the file, so line and
                    // column are put in front of it.
                    throw Error(cellError(row.line, f.name, e.what()));
                }
                value = std::move(cell);
            }
            // Run number: the file's, or one above the last; a number that is held
            // already goes after the highest.
            int run = 0;
            if (runColumn && cells[*runColumn]) {
                run = static_cast<int>(*calc::readStrict(*cells[*runColumn]));
                // With 1 to 5 held, a file giving run 3 twice gets 6 and then 7, each counted in
                // `renumbered`.
                if (held[slot(run)]) {
                    if (highest >= kHighestRun)
                        throw Error(highestRunMessage(row.line));
                    run = highest + 1;
                    cells[*runColumn] = std::to_string(run);
                    ++result.renumbered;
                }
            } else {
                // One above the run before it, unless that number is held: a run
                // database holds each number once.
                run = lastRun + 1;
                // The range test comes first because 32768 has no slot. With runs 1, 5, 2 stored
                // in that order, unnumbered runs become 3 and 4; then 5 is held, so the next is 6.
                if (run <= kHighestRun && held[slot(run)])
                    run = highest + 1;
                if (run > kHighestRun)
                    throw Error(highestRunMessage(row.line));
                // The file has a `run` column but this cell is empty: the number goes into the
                // cell and is bound with the others.
                if (runColumn)
                    cells[*runColumn] = std::to_string(run);
            }
            // Recorded for the rows that follow, so a number taken by an earlier run of the same
            // file counts as held too.
            lastRun = run;
            hold(run);
            highest = std::max(highest, run);

            // True for one row at most: the first of the file, going into a table that was empty
            // or held just the seed.
            const bool becomesFirst = wasEmpty && result.runs == 0;
            int param = 1;
            for (std::size_t c = 0; c < columns.size(); ++c, ++param) {
                const FieldDef& f = runFields()[columns[c]];
                if (isConstant(f.name) && !becomesFirst) {
                    insert.bindNull(param); // only the first record carries them
                } else if (isConstant(f.name) && seed && !cells[c]) {
                    // `becomesFirst` holds here, so an empty constant cell in the file's first run
                    // does not wipe the creation's value.
                    seed->bind(insert, param, f.name); // none in the file: the creation's stays
                } else {
                    bindValue(insert, param, f.type, cells[c]);
                }
            }
            if (!runColumn)
                insert.bind(param++, static_cast<std::int64_t>(run));
            // Same order as when the column list was built, as the parameters are matched by
            // position alone.
            for (const std::size_t f : absent) {
                const std::string_view name = runFields()[f].name;
                if (isConstant(name) && seed && becomesFirst)
                    seed->bind(insert, param++, name);
                else if (const auto d = runFieldDefault(name))
                    insert.bind(param++, *d);
                else
                    insert.bindNull(param++);
            }
            insert.run("Could not store the runs");
            ++result.runs;
            result.lastRun = run;

            if (options.progress && ++sinceProgress >= 256) {
                sinceProgress = 0;
                if (!options.progress(reader.position(), data.size())) {
                    db.rollback();
                    // A fresh result, so the counts gathered so far and `replacedSeed` do not
                    // describe rows that were just undone.
                    return CsvImportResult{0, true, 0};
                }
            }
        }
        // Rows ahead of a malformed one are already inserted at this point; throwing before the
        // commit undoes them.
        if (!reader.error().empty())
            throw Error("The file could not be read as CSV: " + reader.error() + ".");
        if (result.runs == 0)
            throw Error("The file holds a header but no runs.");
        // The last chance to cancel, with the whole file read and nothing committed yet.
        if (options.progress && !options.progress(data.size(), data.size())) {
            db.rollback();
            return CsvImportResult{0, true, 0};
        }
        db.commit();
    } catch (...) {
        // commit() may have ended the transaction itself before throwing; after a BusyError it is
        // still open and is rolled back here, so the import is not left half done.
        if (db.inTransaction())
            db.rollback();
        throw;
    }
    return result;
}

} // namespace store
