#include "report/misscache.h"

#include <algorithm>

#include "store/error.h"

namespace report {

namespace {

bool sameRuns(const RunSource& a, const RunSource& b) {
    if (a.runDatabase != b.runDatabase || a.none != b.none ||
        a.selection.size() != b.selection.size())
        return false;
    for (std::size_t i = 0; i < a.selection.size(); ++i) {
        const auto& x = a.selection[i];
        const auto& y = b.selection[i];
        if (x.field != y.field || x.prefix != y.prefix || x.kind != y.kind)
            return false;
    }
    return true;
}

// More separate stretches of changed runs than this are read with all the others.
constexpr std::size_t kMostRanges = 64;

} // namespace

MissCache::MissCache(store::Database& db) : db_(db), changes_(db) {}

void MissCache::setSource(const RunSource& source) {
    if (sameRuns(source, source_) && !whole_)
        return; // the changes noted since bring the kept misses up to date
    source_ = source;
    invalidate();
}

void MissCache::invalidate() {
    whole_ = true;
    runs_.clear();
    runs_.shrink_to_fit();
    eval_ = {};
    changes_.watch(source_.runDatabase.toStdString());
}

bool MissCache::stale() const {
    return whole_ || changes_.any();
}

const Evaluation& MissCache::evaluation() {
    if (!whole_ && changes_.all())
        invalidate();
    if (whole_) {
        readAll();
        return eval_;
    }
    if (changes_.any()) {
        const auto ranges = changes_.take();
        // Runs changed all over the run database: one read of all is quicker.
        if (ranges.size() > kMostRanges) {
            readAll();
            return eval_;
        }
        try {
            readChanged(ranges);
        } catch (const store::Error&) {
            // The table went away under the sheet: no runs to learn from.
            runs_.clear();
            eval_ = {};
            failed_ = true;
        }
    }
    return eval_;
}

namespace {

// Adds `run` to `e`, saying where it went.
MissCache::Kept add(Evaluation& e, std::int64_t rowid, const RunTexts& run) {
    const std::size_t counted = e.counted.size();
    const std::size_t dialIn = e.dialInMisses.size();
    addRun(e, run);
    return {rowid, e.counted.size() > counted, e.dialInMisses.size() > dialIn};
}

// Takes the figures of run `k` from `from` (at the places `at` has reached) into `to`.
struct Places {
    std::size_t counted = 0, leftOut = 0, dialIn = 0, dialInLeftOut = 0;
};
void move(Evaluation& from, Places& at, const MissCache::Kept& k, Evaluation* to) {
    if (k.counted) {
        if (to)
            to->counted.push_back(std::move(from.counted[at.counted]));
        ++at.counted;
    } else {
        if (to)
            to->leftOut.push_back(std::move(from.leftOut[at.leftOut]));
        ++at.leftOut;
    }
    if (k.dialIn) {
        if (to)
            to->dialInMisses.push_back(from.dialInMisses[at.dialIn]);
        ++at.dialIn;
    } else {
        if (to)
            to->dialInLeftOut.push_back(std::move(from.dialInLeftOut[at.dialInLeftOut]));
        ++at.dialInLeftOut;
    }
}

} // namespace

void MissCache::readAll() {
    whole_ = false;
    failed_ = false;
    runs_.clear();
    eval_ = {};
    changes_.watch(source_.runDatabase.toStdString());
    if (source_.runDatabase.isEmpty())
        return;
    ++reads_;
    try {
        forEachRun(db_, source_, [this](std::int64_t rowid, const RunTexts& run) {
            ++runsRead_;
            runs_.push_back(add(eval_, rowid, run));
            if (progress_ && runs_.size() % 512 == 0)
                progress_(runs_.size());
        });
    } catch (const store::Error&) {
        // No runs to learn from: the hint says so. The sheet tells the racer what
        // happened to the table.
        runs_.clear();
        eval_ = {};
        failed_ = true;
    }
}

void MissCache::readChanged(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
    if (source_.runDatabase.isEmpty())
        return;
    // The records of the ranges the source still holds replace whatever was kept of
    // them (a record deleted, or no longer selected, goes); the rest moves over as it is.
    Evaluation fresh;
    std::vector<Kept> freshRuns;
    forEachRun(
        db_, source_,
        [&](std::int64_t rowid, const RunTexts& run) {
            ++runsRead_;
            freshRuns.push_back(add(fresh, rowid, run));
        },
        &ranges);
    Evaluation out;
    out.counted.reserve(eval_.counted.size() + fresh.counted.size());
    out.dialInMisses.reserve(eval_.dialInMisses.size() + fresh.dialInMisses.size());
    std::vector<Kept> outRuns;
    outRuns.reserve(runs_.size() + freshRuns.size());
    Places old, got;
    std::size_t r = 0, j = 0;
    for (const Kept& k : runs_) {
        while (r < ranges.size() && ranges[r].second < k.rowid)
            ++r;
        const bool replaced = r < ranges.size() && ranges[r].first <= k.rowid;
        for (; j < freshRuns.size() && freshRuns[j].rowid < k.rowid; ++j) {
            move(fresh, got, freshRuns[j], &out);
            outRuns.push_back(freshRuns[j]);
        }
        move(eval_, old, k, replaced ? nullptr : &out);
        if (!replaced)
            outRuns.push_back(k);
    }
    for (; j < freshRuns.size(); ++j) {
        move(fresh, got, freshRuns[j], &out);
        outRuns.push_back(freshRuns[j]);
    }
    eval_ = std::move(out);
    runs_ = std::move(outRuns);
}

} // namespace report
