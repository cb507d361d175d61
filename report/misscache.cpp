#include "report/misscache.h"

#include "store/error.h"

namespace report {

void MissCache::setSource(const RunSource& source) {
    source_ = source;
    stale_ = true;
}

const Evaluation& MissCache::evaluation() {
    if (!stale_)
        return eval_;
    stale_ = false;
    eval_ = {};
    if (source_.runDatabase.isEmpty())
        return eval_;
    ++reads_;
    try {
        eval_ = evaluate(readRuns(db_, source_));
    } catch (const store::Error&) {
        // No runs to learn from: the hint says so. The sheet tells the racer what
        // happened to the table.
    }
    return eval_;
}

} // namespace report
