// A run database filled the way a racer's seasons leave it, for the benchmarks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace store {
class Database;
}

namespace bench {

inline constexpr int kRuns = 32767;

// Adds runs 2..kRuns (after the first record) to `table`, in one transaction;
// `shift` moves the ETs so that two run databases differ.
void fillRuns(store::Database& db, const std::string& table, double shift = 0.0);

// A database file holding "Runs" filled by fillRuns, in a temporary folder named
// `folder`, made on the first call and removed when the benchmark ends.
store::Database& fullRunDatabase(const std::string& folder);

// A folder of its own under the system's temporary folder, removed with everything
// in it when the benchmark ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

// A database file holding the full run database "Runs", made the first time it is
// asked for and kept until the benchmark program ends.
class FullRunDatabase {
public:
    static FullRunDatabase& get(const std::string& folder);
    store::Database& db() { return *db_; }
    std::filesystem::path file(const std::string& name) const { return folder_.file(name); }

private:
    explicit FullRunDatabase(const std::string& folder);
    TempFolder folder_; // outlives the database closed before it
    std::unique_ptr<store::Database> db_;
};

// A database file in a temporary folder named `folder`, made on the first call by
// `fill` and closed, for benchmarks that open it as the program does; removed when the
// benchmark ends. Later calls return the same file.
const std::filesystem::path& madeFile(const std::string& folder,
                                      const std::function<void(store::Database&)>& fill);

} // namespace bench
