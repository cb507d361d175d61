// A run database filled the way a racer's seasons leave it, for the benchmarks.
#pragma once

#include <filesystem>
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

// A database file of its own holding one full run database, "Runs", made once by
// the first call and kept until the benchmark ends.
store::Database& fullRunDatabase(const std::string& folderName);

} // namespace bench
