#include "store/database.h"
#include "store/schema.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <sqlite3.h>

#include "calc/numbers.h"
#include "store/connection.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/pattern.h"
#include "store/platform.h"
#include "store/recordset.h"
#include "store/statement.h"
#include "store/values.h"

namespace store {

namespace fs = std::filesystem;

namespace {
std::string fileText(const fs::path& file) {
    return "The database file " + inQuotes(utf8Path(file));
}

constexpr const char* kLeftUnchanged = "It was left unchanged.";

// The name a new file is built under, beside its place: only a complete file is
// renamed into place, so a start cut short leaves no file the next start refuses.
fs::path creationName(const fs::path& file) {
    fs::path temp = file;
    temp += ".new";
    return temp;
}

void removeWithJournal(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::path journal = file;
    journal += "-journal";
    fs::remove(journal, ec);
}

bool tableExistsExact(sqlite3* db, std::string_view name) {
    Statement st(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1",
                 "Could not list the tables");
    st.bind(1, name);
    // `=` on text uses BINARY collation here: an exact comparison.
    return st.step();
}

std::vector<std::string> columnNames(sqlite3* db, std::string_view table) {
    Statement st(db, "SELECT name FROM pragma_table_info(?1)", "Could not read a table's layout");
    st.bind(1, table);
    std::vector<std::string> names;
    while (st.step())
        names.push_back(st.text(0));
    return names;
}

bool hasColumn(const std::vector<std::string>& cols, std::string_view name) {
    return std::any_of(cols.begin(), cols.end(),
                       [&](const std::string& c) { return equalsNoCase(c, name); });
}

constexpr bool tunerTablesKnownToThisVersion() {
    return std::all_of(kTunerTables.begin(), kTunerTables.end(), [](const TunerTable& t) {
        return t.since >= 1 && t.since <= kSchemaVersion;
    });
}
static_assert(tunerTablesKnownToThisVersion(),
              "a tuner table comes with a layout version no later than the program's");

// "<what> is not a Dravlin database: <reason>. <closing>"
std::string notOurs(const std::string& what, const std::string& reason,
                    const std::string& closing) {
    return what + " is not a Dravlin database: " + reason + ". " + closing;
}

// The checks of an existing file, before anything is written to it. Throws with the
// file's path, what is wrong and `closing` (what became of the file).
void checkOurs(sqlite3* db, const fs::path& file, const std::string& closing) {
    const std::string what = fileText(file);
    {
        Statement id(db, "PRAGMA application_id");
        id.step();
        const auto appId = id.int64(0);
        // The layout the file claims; a tuner table of a later one comes on opening.
        std::int64_t version = 1;
        if (appId != 0 && appId != kApplicationId)
            throw Error(what +
                        " belongs to another program (it is a SQLite database, but not "
                        "a Dravlin database). " +
                        closing);
        if (appId == kApplicationId) {
            Statement ver(db, "PRAGMA user_version");
            ver.step();
            if (ver.int64(0) > kSchemaVersion)
                throw Error(what +
                            " was written by a newer version of this program and "
                            "cannot be used. " +
                            closing);
            version = std::max(version, ver.int64(0));
        }
        for (const auto& tuner : kTunerTables) {
            if (tuner.since > version)
                continue;
            const std::string table(tuner.table);
            if (!tableExistsExact(db, table))
                throw Error(notOurs(what, "it has no table " + inQuotes(table), closing));
            const auto cols = columnNames(db, table);
            for (const auto& f : tunerFields(tuner)) {
                if (!hasColumn(cols, f.name))
                    throw Error(notOurs(
                        what, "its table " + inQuotes(table) + " has no field " + inQuotes(f.name),
                        closing));
            }
        }
        Statement list(db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
        bool anyRun = false;
        while (!anyRun && list.step())
            anyRun = isRunDatabase(list.text(0));
        if (!anyRun)
            throw Error(what + " holds no run database. " + closing);
    }
}

Connection openHandle(const fs::path& file, int flags, const fs::path& shownAs) {
    return Connection(file, flags, fileText(shownAs) + " cannot be opened");
}

std::string columnSql(const FieldDef& f) {
    std::string col = quoteIdentifier(std::string(f.name)) + " " + std::string(sqlType(f.type));
    const std::string q = quoteIdentifier(std::string(f.name));
    if (const auto d = runFieldDefault(f.name))
        col += " DEFAULT '" + std::string(*d) + "'"; // the file explains itself
    if (f.name == "run")
        col += " NOT NULL";
    // The checks refuse what the record set refuses; they never change a stored value.
    if (f.type == FieldType::Integer)
        col += " CHECK (" + q + " BETWEEN -32768 AND 32767)";
    if (f.type == FieldType::Date)
        col += " CHECK (" + q + " IS date(" + q + ", '+0 days'))";
    return col;
}

} // namespace

Database::Database(Connection connection, fs::path path)
    : connection_(std::move(connection)), db_(connection_.get()), path_(std::move(path)) {
    registerExampleFunction(db_); // query selections run on it
}

Database::~Database() = default;

Connection Database::openChecked(const fs::path& file, bool writable, const fs::path& shownAs) {
    const fs::path& named = shownAs.empty() ? file : shownAs;
    const std::string what = fileText(named);
    std::error_code ec;
    const auto st = fs::status(file, ec);
    if (!fs::exists(st))
        throw Error(what + " does not exist.");
    if (fs::is_directory(st))
        throw Error(what + " is a folder, not a database file.");
    if (!fs::is_regular_file(st))
        throw Error(what + " is not a regular file.");

    // Look at the header ourselves first: SQLite would take an empty file for an
    // empty database, and a foreign file should be named as such.
    {
        std::ifstream in(file, std::ios::binary);
        // iostreams do not say why (errno is not theirs to set): no reason is made up.
        if (!in)
            throw Error(what + " cannot be opened for reading. " + kLeftUnchanged);
        char header[16] = {};
        in.read(header, sizeof header);
        const auto got = in.gcount();
        if (got == 0)
            throw Error(what + " is empty: it is not a Dravlin database. It was left "
                               "unchanged.");
        if (got < static_cast<std::streamsize>(sizeof header) ||
            std::memcmp(header, "SQLite format 3", sizeof header) != 0)
            throw Error(what + " is not a SQLite database (it may be a file of another "
                               "program or an older format). It was left unchanged.");
    }

    // The check reads only: a file that fails it is left exactly as it was.
    std::string closing = kLeftUnchanged;
    Connection check = openHandle(file, SQLITE_OPEN_READONLY, named);
    const int probe =
        sqlite3_exec(check.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (probe == SQLITE_READONLY_ROLLBACK) {
        // A change cut short left a journal that must be rolled back before the file can
        // be read. That is SQLite's own recovery, made by a writing connection; what
        // the racer is told from here on says so.
        check = Connection(); // closed before the writing one opens, as SQLite expects
        check = openHandle(file, SQLITE_OPEN_READWRITE, named);
        if (shownAs.empty())
            closing = "SQLite rolled back an unfinished change recorded in its journal when "
                      "opening it; nothing else was changed.";
    } else if ((probe & 0xff) == SQLITE_BUSY || (probe & 0xff) == SQLITE_LOCKED) {
        throw BusyError(what +
                        " is in use by another program. Close that program, then start "
                        "Dravlin again. " +
                        closing);
    }
    try {
        checkOurs(check.get(), named, closing);
    } catch (const Error& e) {
        const std::string msg = e.what();
        // SQLite's own failures (a damaged file) get the file's name in front.
        if (msg.rfind(what, 0) == 0)
            throw;
        throw Error(what + " cannot be read as a Dravlin database (" + msg + "). " + closing);
    }
    if (!writable)
        return check; // a file looked at only, such as a back-up about to be restored
    check = Connection();

    Connection db = openHandle(file, SQLITE_OPEN_READWRITE, named);
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        throw Error(what + " cannot be written (it is read-only). " + closing);
    return db;
}

void Database::configure() {
    // Rollback journal, the file a single file a back-up copies. A commit is the
    // journal's deletion: EXTRA syncs the folder after it, so a power cut cannot bring
    // the journal back to roll a reported Save back. A change cut short is rolled back
    // from the journal at the next open.
    exec("PRAGMA journal_mode = DELETE");
    exec("PRAGMA synchronous = EXTRA");
    // Room for a whole run database of 32767 runs, so moving through it stays quick.
    exec("PRAGMA cache_size = -32768");
}

std::unique_ptr<Database> Database::open(const fs::path& file) {
    std::unique_ptr<Database> d(new Database(openChecked(file), file));
    d->configure();
    upgradeSchema(*d);
    return d;
}

std::unique_ptr<Database> Database::create(const fs::path& file,
                                           const RunDatabaseName& firstRunDatabase) {
    const std::string what = fileText(file);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)))
        throw Error(what + " already exists; a new one is never made over it.");
    // A file under the creation name is what a creation cut short left: ours to
    // take away.
    const fs::path temp = creationName(file);
    removeWithJournal(temp);
    // The reasons the file system tells for sure; for any other SQLite's own.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const auto folderState = fs::status(folder, ec);
    if (!fs::exists(folderState))
        throw Error(what + " cannot be created: the folder " + inQuotes(utf8Path(folder)) +
                    " does not exist.");
    if (!fs::is_directory(folderState))
        throw Error(what + " cannot be created: " + inQuotes(utf8Path(folder)) +
                    " is not a folder.");

    try {
        {
            std::unique_ptr<Database> d(
                new Database(Connection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                        what + " cannot be created"),
                             temp));
            d->configure();
            Transaction step(*d);
            d->exec("PRAGMA application_id = " + std::to_string(kApplicationId));
            d->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
            d->createTunerTables();
            d->createRunDatabase(firstRunDatabase, kDefaultSeedTsRatio, kDefaultSeedPredExponent);
            step.commit();
        } // closed: the journal is gone and the file complete
        if (!platform::syncFile(temp))
            throw Error(what + " could not be written to the disk.");
        if (fs::exists(fs::symlink_status(file, ec)))
            throw Error(what + " appeared while a new one was being made; it is left as it is.");
        fs::rename(temp, file, ec);
        if (ec)
            throw Error(what + " cannot be created: " + ec.message() + ".");
        platform::syncFolder(folder);
    } catch (...) {
        removeWithJournal(temp);
        throw;
    }
    return open(file);
}

std::unique_ptr<Database> Database::openOrCreate(const fs::path& file, bool& created) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        auto d = create(file);
        created = true;
        return d;
    }
    created = false;
    return open(file);
}

std::vector<std::string> Database::listTables() const {
    Statement st(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid",
                 "Could not list the tables");
    std::vector<std::string> names;
    while (st.step("Could not list the tables"))
        names.push_back(st.text(0));
    return names;
}

bool Database::hasTable(const std::string& name) const {
    return tableExistsExact(db_, name);
}

std::optional<std::string> Database::storedTableName(const std::string& name) const {
    for (auto& t : listTables()) {
        if (equalsNoCase(t, name))
            return t;
    }
    return std::nullopt;
}

std::vector<std::string> Database::runDatabases() const {
    std::vector<std::string> names;
    for (auto& t : listTables()) {
        if (isRunDatabaseHere(t))
            names.push_back(std::move(t));
    }
    return names;
}

void Database::checkNewTableName(const RunDatabaseName& runDatabase) const {
    const std::string& name = runDatabase.text();
    // Tables, indexes, views and triggers share one namespace that ignores letter case.
    Statement st(db_,
                 "SELECT type, name FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE "
                 "OR name = ?2 COLLATE NOCASE",
                 "Could not list the tables");
    st.bind(1, name);
    st.bind(2, runDatabase.indexName());
    while (st.step()) {
        const std::string type = st.text(0);
        const std::string existing = st.text(1);
        if (type == "table" && existing == name)
            throw NameError("A table named " + inQuotes(name) + " already exists.");
        if (type == "table" && equalsNoCase(existing, name))
            throw NameError("A table named " + inQuotes(existing) +
                            " already exists, and table names ignore letter case, so " +
                            inQuotes(name) + " cannot be used.");
        throw NameError("The name " + inQuotes(name) + " clashes with the " + type + " " +
                        inQuotes(existing) + " of the file (names ignore letter case).");
    }
}

void Database::createRunTable(const RunDatabaseName& name) {
    checkNewTableName(name);
    std::string sql = "CREATE TABLE " + name.quoted() + " (";
    bool first = true;
    for (const auto& f : runFields()) {
        if (!first)
            sql += ", ";
        first = false;
        sql += columnSql(f);
    }
    sql += ")";
    const std::string index = "CREATE INDEX " + quoteIdentifier(name.indexName()) + " ON " +
                              name.quoted() + " (\"run\" ASC)";
    const std::string what = "Could not create the run database " + inQuotes(name.text());
    guardWrite([&] {
        Transaction step(*this);
        Statement(db_, sql, what).run(what);
        Statement(db_, index, what).run(what);
        step.commit();
    });
}

void Database::addFirstRecord(const RunDatabaseName& name, float tscalcd, float predcalcd) {
    const std::string what = "Could not write the first record of " + inQuotes(name.text());
    if (!hasTable(name.text()))
        throw Error(what + ": there is no such table.");
    guardWrite([&] {
        Statement st(db_,
                     "INSERT INTO " + name.quoted() +
                         " (\"run\", \"tscalcd\", \"tsratio\", \"predcalcd\") VALUES (1, ?1, "
                         "?2, ?3)",
                     what);
        st.bind(1, static_cast<double>(tscalcd));
        st.bind(2, calc::sevenDigitText(tscalcd));
        st.bind(3, static_cast<double>(predcalcd));
        st.run(what);
    });
}

void Database::createRunDatabase(const RunDatabaseName& name, float tscalcd, float predcalcd) {
    Transaction step(*this);
    createRunTable(name);
    addFirstRecord(name, tscalcd, predcalcd);
    step.commit();
}

void Database::dropTable(const std::string& name) {
    if (!hasTable(name)) {
        const auto stored = storedTableName(name);
        if (stored)
            throw Error("There is no table named exactly " + inQuotes(name) + " (the file has " +
                        inQuotes(*stored) + "; the letter case must match).");
        throw Error("There is no table named " + inQuotes(name) + ".");
    }
    if (!isRunDatabaseHere(name))
        throw Error(inQuotes(name) + " is not a run database and cannot be deleted.");
    if (std::any_of(openTables_.begin(), openTables_.end(),
                    [&](const std::string& t) { return equalsNoCase(t, name); }))
        throw Error("The run database " + inQuotes(name) + " is open and cannot be deleted.");
    const std::string what = "Could not delete the run database " + inQuotes(name);
    guardWrite([&] { Statement(db_, "DROP TABLE " + quoteIdentifier(name), what).run(what); });
}

std::vector<std::string> Database::deleteRunDatabase(const std::string& name) {
    std::vector<std::string> emptied;
    guardWrite([&] {
        Transaction step(*this);
        dropTable(name);
        for (const auto& t : tuners_) {
            const std::string_view tuner = t.table;
            const std::string table = quoteIdentifier(std::string(tuner));
            const std::string what = "Could not empty the tuner " + inQuotes(tuner);
            Statement first(db_, "SELECT \"dbname\" FROM " + table + " ORDER BY rowid LIMIT 1",
                            what);
            // The tuner's source is named by its first record (names compared exactly,
            // as the table was dropped by its exact name).
            if (!first.step(what) || first.isNull(0) || first.text(0) != name)
                continue;
            first.reset();
            Statement(db_, "DELETE FROM " + table, what).run(what);
            emptied.emplace_back(tuner);
        }
        step.commit();
    });
    return emptied;
}

void Database::createTunerTable(const TunerTable& tuner) {
    const std::string table(tuner.table);
    if (storedTableName(table))
        throw Error("A table named " + inQuotes(tuner.table) + " already exists.");
    std::string sql = "CREATE TABLE " + quoteIdentifier(table) + " (";
    bool first = true;
    for (const auto& f : tunerFields(tuner)) {
        if (!first)
            sql += ", ";
        first = false;
        sql += quoteIdentifier(std::string(f.name)) + " " + std::string(sqlType(f.type));
    }
    sql += ")";
    const std::string what = "Could not create the tuner table " + inQuotes(tuner.table);
    Statement(db_, sql, what).run(what);
}

void Database::createTunerTables() {
    guardWrite([&] {
        Transaction step(*this);
        for (const auto& tuner : kTunerTables)
            createTunerTable(tuner);
        step.commit();
    });
}

void Database::addTunerTable(const TunerTable& tuner) {
    if (!hasTable(std::string(tuner.table)))
        guardWrite([&] { createTunerTable(tuner); });
    if (std::none_of(tuners_.begin(), tuners_.end(),
                     [&](const TunerTable& t) { return t.table == tuner.table; }))
        tuners_.push_back(tuner);
}

bool Database::isRunDatabaseHere(std::string_view tableName) const {
    return isRunDatabase(tableName) &&
           std::none_of(tuners_.begin(), tuners_.end(),
                        [&](const TunerTable& t) { return t.table == tableName; });
}

Database::Constants Database::firstRecordConstants(const std::string& runDatabase) const {
    if (!hasTable(runDatabase))
        throw Error("There is no run database named " + inQuotes(runDatabase) + ".");
    const auto cols = columnNames(db_, runDatabase);
    const std::string what = "Could not read the first record of " + inQuotes(runDatabase);
    auto column = [&](std::string_view field) {
        return hasColumn(cols, field) ? quoteIdentifier(std::string(field)) : std::string("NULL");
    };
    Statement st(db_,
                 "SELECT " + column("tscalcd") + ", " + column("predcalcd") + " FROM " +
                     quoteIdentifier(runDatabase) + " ORDER BY rowid LIMIT 1",
                 what);
    Constants c;
    if (!st.step(what))
        return c;
    // The same reading of a stored Single as the record set's: 0 where none.
    c.tscalcd = singleOf(readColumn(st.get(), 0, FieldType::Single)).value_or(0.0f);
    c.predcalcd = singleOf(readColumn(st.get(), 1, FieldType::Single)).value_or(0.0f);
    return c;
}

std::optional<double> Database::largestRunNumber(const std::string& runDatabase) const {
    const std::string what = "Could not read the run numbers of " + inQuotes(runDatabase);
    Statement st(db_,
                 "SELECT max(\"run\") FROM " + quoteIdentifier(runDatabase) +
                     " WHERE typeof(\"run\") IN ('integer', 'real')",
                 what);
    if (!st.step(what) || st.isNull(0))
        return std::nullopt;
    return st.real(0);
}

void Database::begin() {
    if (inTransaction())
        throw Error("A transaction is open already.");
    // IMMEDIATE: the write lock is taken now, so the transaction cannot fail later for
    // want of it.
    exec("BEGIN IMMEDIATE");
    userTransaction_ = true;
}

void Database::commit() {
    if (!inTransaction())
        throw Error("There is no open transaction to save.");
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        userTransaction_ = false;
        return;
    }
    const int rc = sqlite3_extended_errcode(db_);
    const std::string msg = sqlite3_errmsg(db_);
    if ((rc & 0xff) == SQLITE_BUSY && inTransaction()) {
        // Another program is reading the file. The transaction stays open with every
        // change in it, so the commit can be tried again.
        throw BusyError("The database file is busy: another program is reading it.");
    }
    // Never leave the transaction open behind another failed commit.
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    userTransaction_ = false;
    notifyRollback();
    throw Error("The changes could not be saved and were undone: " + msg + ".", diskFaultOf(rc));
}

void Database::rollback() {
    if (!inTransaction()) {
        userTransaction_ = false;
        return;
    }
    exec("ROLLBACK");
    userTransaction_ = false;
    notifyRollback();
}

bool Database::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

int Database::onRollback(std::function<void()> listener) {
    const int id = nextListener_++;
    rollbackListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Database::removeRollbackListener(int id) {
    std::erase_if(rollbackListeners_, [id](const auto& l) { return l.first == id; });
}

int Database::onConnectionReplaced(std::function<void()> listener) {
    const int id = nextListener_++;
    connectionListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Database::removeConnectionListener(int id) {
    std::erase_if(connectionListeners_, [id](const auto& l) { return l.first == id; });
}

void Database::notifyRollback() {
    // Copies: a listener may add or remove listeners, or close record sets.
    const auto sets = recordSets_;
    for (RecordSet* rs : sets) {
        if (std::find(recordSets_.begin(), recordSets_.end(), rs) != recordSets_.end())
            rs->afterRollback();
    }
    const auto listeners = rollbackListeners_;
    for (const auto& l : listeners)
        l.second();
}

void Database::listRecordSets() {
    for (RecordSet* rs : recordSets_) {
        if (!rs->writing_)
            rs->list();
    }
}

void Database::guardWrite(const std::function<void()>& step) {
    // A record set that has not read its list yet reads it before the table changes
    // beside it, so it holds what it held when it was opened.
    listRecordSets();
    try {
        step();
    } catch (const Error& e) {
        if (noteWriteFailure())
            throw Error(std::string(e.what()) + " (the open transaction was rolled back)",
                        e.disk());
        throw;
    }
}

bool Database::noteWriteFailure() {
    if (userTransaction_ && !inTransaction()) {
        // SQLite rolled the transaction back itself (disk full, I/O error).
        userTransaction_ = false;
        notifyRollback();
        return true;
    }
    return false;
}

void Database::retainTable(const std::string& name) {
    openTables_.push_back(name);
}

void Database::releaseTable(const std::string& name) {
    auto it = std::find(openTables_.begin(), openTables_.end(), name);
    if (it == openTables_.end())
        it = std::find_if(openTables_.begin(), openTables_.end(),
                          [&](const std::string& t) { return equalsNoCase(t, name); });
    if (it != openTables_.end())
        openTables_.erase(it);
}

void Database::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error("The database file could not be changed: " + msg + ".",
                    diskFaultOf(sqlite3_extended_errcode(db_)));
    }
}

} // namespace store

namespace store {

Transaction::Transaction(Database& db) : db_(db), alone_(!db.inTransaction()) {
    db_.exec("SAVEPOINT store_step");
}

Transaction::~Transaction() {
    if (committed_)
        return;
    // Standing alone the step is rolled back whole, so the file is not touched at
    // all; inside an open transaction only the step goes.
    sqlite3_exec(db_.handle(), alone_ ? "ROLLBACK" : "ROLLBACK TO store_step; RELEASE store_step",
                 nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("RELEASE store_step");
    committed_ = true;
}

} // namespace store
