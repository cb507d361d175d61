// The misses of the runs the sheet is bound to, kept between presses of Calculate: the
// hint after Calculate and the open report card read them here instead of the whole run
// database. Nothing is read until someone looks; after that, a run saved, deleted or
// imported is read again on its own (the store notes which records changed), and only
// another run database or selection, a rollback or a restore reads every run again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "report/runsource.h"
#include "report/stats.h"
#include "store/rowchanges.h"

namespace store {
class Database;
}

namespace report {

class MissCache {
public:
    explicit MissCache(store::Database& db);

    // The runs to keep the misses of. The same runs as before keep what was read;
    // other runs are read whole at the next look.
    void setSource(const RunSource& source);
    // Every run is read again at the next look (run databases dropped or restored).
    void invalidate();
    // Whether the next look reads anything, and whether it reads every run.
    bool stale() const;
    bool readsAll() const { return whole_ || changes_.all(); }

    // The figures of the source's runs, brought up to date now. Runs that cannot be
    // read (a table gone) count as none; readFailed() then says so.
    const Evaluation& evaluation();
    bool readFailed() const { return failed_; }

    // Told the number of runs read so far now and then while every run is read (for
    // a progress bar); none: nobody is told.
    void setProgress(std::function<void(std::size_t runsRead)> progress) {
        progress_ = std::move(progress);
    }

    // How often every run was read, and how many runs were read in all (for tests and
    // benchmarks).
    int reads() const { return reads_; }
    std::int64_t runsRead() const { return runsRead_; }

    // Where one run went in the figures: the counted runs or those left out, and the
    // dial-in's misses or its runs left out. The figures themselves are kept once, in
    // the evaluation, in stored order.
    struct Kept {
        std::int64_t rowid = 0;
        bool counted = false;
        bool dialIn = false;
    };

private:
    void readAll();
    void readChanged(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges);

    store::Database& db_;
    store::RowChanges changes_;
    RunSource source_;
    std::vector<Kept> runs_; // in rowid order, as the runs are stored; one per run of eval_
    Evaluation eval_;
    std::function<void(std::size_t)> progress_;
    bool whole_ = true; // every run is to be read
    bool failed_ = false;
    int reads_ = 0;
    std::int64_t runsRead_ = 0;
};

} // namespace report
