// The misses of the runs the sheet is bound to, kept between presses of Calculate: the
// hint after Calculate reads them here instead of the whole run database. Whoever
// changes the runs (a save, a deletion, an import, another run database or a query)
// marks them stale; the next look reads them afresh.
#pragma once

#include "report/reportwindow.h"
#include "report/stats.h"

namespace store {
class Database;
}

namespace report {

class MissCache {
public:
    explicit MissCache(store::Database& db) : db_(db) {}

    // The runs to keep the misses of; stale until looked at.
    void setSource(const RunSource& source);
    // The runs changed: read them again at the next look.
    void invalidate() { stale_ = true; }
    bool stale() const { return stale_; }

    // The figures of the source's runs, read now when stale. Runs that cannot be read
    // (a table gone) count as none.
    const Evaluation& evaluation();

    // How often the run database has been read (for tests and benchmarks).
    int reads() const { return reads_; }

private:
    store::Database& db_;
    RunSource source_;
    Evaluation eval_;
    bool stale_ = true;
    int reads_ = 0;
};

} // namespace report
