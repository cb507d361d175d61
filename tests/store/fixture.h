// Store test fixture: a fresh database file in a temporary folder per test, and plain
// SQL through a connection of its own to check what the file holds.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/database.h"
#include "store/recordset.h"

namespace storetest {

namespace fs = std::filesystem;

// A folder of its own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

using Row = std::vector<std::optional<std::string>>;

// Plain SQL against `file` through a connection of its own; each cell as text, Null
// as no value. Fails the test on an SQL error.
std::vector<Row> query(const fs::path& file, const std::string& sql);
// One number (the first cell of the first row) read as a double, exactly.
double queryDouble(const fs::path& file, const std::string& sql);
// Runs statements against `file` (making it when missing), outside the store.
void execSql(const fs::path& file, const std::string& sql);

// The file's bytes and modification time, to show it was left alone.
struct FileState {
    std::string bytes;
    fs::file_time_type mtime;
    bool operator==(const FileState&) const = default;
};
FileState fileState(const fs::path& file);
// Failures show the size and time, not the bytes.
void PrintTo(const FileState& s, std::ostream* os);

// A database file made by the store ("Runs" with its first record), holding runs
// 1..n in "Runs" when asked.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds runs `from`..`to` to `table` through a record set: run number, quarter
    // "10.<run>", lane "L".
    void addRuns(const std::string& table, int from, int to);
    // A writable record set on `table`, reloaded (first record current).
    std::unique_ptr<store::RecordSet> openSet(const std::string& table, bool readOnly = false);
    // The run number of the current record, or -1.
    static int currentRun(const store::RecordSet& rs);
    std::vector<Row> sql(const std::string& statement) const { return query(file_, statement); }

    TempDir dir_;
    fs::path file_;
    std::unique_ptr<store::Database> db_;
};

} // namespace storetest
