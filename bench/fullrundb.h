// A run database filled the way a racer's seasons leave it, for the benchmarks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace store {
class Database;
}

namespace bench {

// The most runs a run database holds (run numbers end at 32767).
inline constexpr int kRuns = 32767;

// The benchmarks' own arguments, taken out of argv before Google Benchmark reads it:
//   --runs=N     runs in each run database the benchmark makes (2..32767, default 32767)
//   --file=PATH  a database file to measure instead of one made here: a copy of it is
//                used, so the file itself never changes; its "Runs" sets the run count.
// Exits with a message on a bad argument.
void takeArguments(int& argc, char** argv);
// Runs in the run database "Runs" the benchmarks work on.
int runs();
// The file given with --file, if any.
const std::optional<std::filesystem::path>& givenFile();

// The comment each run made by fillRuns carries unless told otherwise.
inline constexpr const char* kComment = "Track hot, slight headwind, pulled left at the 1/8.";

// Adds runs 2..`last` (after the first record) to `table`, in one transaction;
// `shift` moves the ETs so that two run databases differ.
void fillRuns(store::Database& db, const std::string& table, double shift = 0.0, int last = runs(),
              const std::string& comment = kComment);

// A database file holding "Runs" filled by fillRuns (or a copy of the file given), in a
// temporary folder named `folder`, made on the first call and removed when the
// benchmark ends.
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
// benchmark ends. With --file, a copy of that file instead of `fill`'s. `adapt` then
// runs on either (what a benchmark needs beyond the runs). Later calls return the same
// file.
const std::filesystem::path& madeFile(const std::string& folder,
                                      const std::function<void(store::Database&)>& fill,
                                      const std::function<void(store::Database&)>& adapt = {});

} // namespace bench
