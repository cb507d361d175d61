/*
 * Gives the store tests their surroundings: a temporary folder of their own, a new database in it
 * for each test, and raw SQLite helpers that look at or change a file without going through the
 * store. The helpers open and close their own connection on each call, and report an SQLite error
 * as a test failure instead of throwing. The database is opened in SetUp and released in TearDown,
 * before the folder is deleted with the fixture.
 */
#include "fixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <sqlite3.h>
#include <unistd.h>

namespace storetest {

// The process id keeps test programs running side by side apart, and the counter separates folders
// within one process, as in store-test-4711-0 and store-test-4711-1. create_directory returns
// false for a folder that already exists, and the loop then tries the next number; other errors
// throw, so it cannot spin on them.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = fs::temp_directory_path();
    for (;;) {
        path_ =
            base / ("store-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (fs::create_directory(path_))
            break;
    }
}

// The error_code form keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

sqlite3* openRaw(const fs::path& file, int flags) {
    sqlite3* db = nullptr;
    // SQLite takes a file name in UTF-8 on every system.
    const std::u8string name = file.u8string();
    // SQLite usually hands back a connection even when opening fails; it carries the message and
    // still has to be closed. Closing a null one does nothing.
    if (sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, flags, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << (db ? sqlite3_errmsg(db) : "");
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

} // namespace

// Returns each value as text and NULL as nullopt, so NULL and empty text stay distinct. On an
// error the rows read so far are returned.
std::vector<Row> query(const fs::path& file, const std::string& statement) {
    std::vector<Row> rows;
    sqlite3* db = openRaw(file, SQLITE_OPEN_READONLY);
    if (!db)
        return rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << statement << ": " << sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (sqlite3_column_type(st, i) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    // The text must be fetched before its byte count, as the fetch may convert the
                    // value. The explicit length keeps zero bytes inside it.
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    row.emplace_back(std::string(p, sqlite3_column_bytes(st, i)));
                }
            }
            rows.push_back(std::move(row));
        }
        // The loop also ends on an error; SQLITE_DONE alone means that all rows were read.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << statement << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows;
}

// Gives the first column of the first row. No row at all counts as a failure and returns -999; a
// NULL value reads as 0.
double queryDouble(const fs::path& file, const std::string& statement) {
    double v = -999.0;
    sqlite3* db = openRaw(file, SQLITE_OPEN_READONLY);
    if (!db)
        return v;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_double(st, 0);
    else
        ADD_FAILURE() << statement << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return v;
}

// Creates the file if it is missing and runs several statements separated by semicolons. It stops
// at the first error, and statements finished before it keep their effect unless a transaction is
// open.
void execSql(const fs::path& file, const std::string& statement) {
    sqlite3* db = openRaw(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return;
    char* err = nullptr;
    if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        ADD_FAILURE() << statement << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close_v2(db);
}

FileState fileState(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return {s.str(), fs::last_write_time(file)};
}

// GoogleTest finds this by name when a comparison fails, and so prints the size and time instead
// of the whole content.
void PrintTo(const FileState& s, std::ostream* os) {
    *os << s.bytes.size() << " bytes, modified " << s.mtime.time_since_epoch().count();
}

void StoreTest::SetUp() {
    file_ = dir_.path() / "drvldbse.mdb";
    db_ = store::Database::create(file_);
}

void StoreTest::TearDown() {
    db_.reset();
}

// Adds the runs from through to, both included; none if from is greater. Run 7 gets the quarter
// "10.7".
void StoreTest::addRuns(const std::string& table, int from, int to) {
    store::RecordSet rs(*db_);
    rs.setReadOnly(false);
    rs.setSource(table);
    rs.reload();
    for (int run = from; run <= to; ++run) {
        rs.addNew();
        rs.setValue("run", std::to_string(run));
        rs.setValue("quarter", "10." + std::to_string(run));
        rs.setValue("lane", "L");
        rs.update();
    }
}

std::unique_ptr<store::RecordSet> StoreTest::openSet(const std::string& table, bool readOnly) {
    auto rs = std::make_unique<store::RecordSet>(*db_);
    rs->setReadOnly(readOnly);
    rs->setSource(table);
    rs->reload();
    return rs;
}

// Returns -1 when the run field is NULL; text that does not start with a number makes std::stoi
// throw.
int StoreTest::currentRun(const store::RecordSet& rs) {
    const auto v = rs.value("run");
    return v ? std::stoi(*v) : -1;
}

} // namespace storetest
