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
            failed_ = true;
        }
        rebuild();
    }
    return eval_;
}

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
            runs_.push_back(keep(rowid, run));
            if (progress_ && runs_.size() % 512 == 0)
                progress_(runs_.size());
        });
    } catch (const store::Error&) {
        // No runs to learn from: the hint says so. The sheet tells the racer what
        // happened to the table.
        runs_.clear();
        failed_ = true;
    }
    rebuild();
}

void MissCache::readChanged(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
    if (source_.runDatabase.isEmpty())
        return;
    // Each range is read on its own: the records of it the source still holds replace
    // whatever was kept of the range (a record deleted, or no longer selected, goes).
    std::vector<Kept> fresh;
    forEachRun(
        db_, source_,
        [&](std::int64_t rowid, const RunTexts& run) {
            ++runsRead_;
            fresh.push_back(keep(rowid, run));
        },
        &ranges);
    auto byRow = [](const Kept& k, std::int64_t r) { return k.rowid < r; };
    std::size_t next = 0;
    for (const auto& [lo, hi] : ranges) {
        const auto from = std::lower_bound(runs_.begin(), runs_.end(), lo, byRow);
        const auto to = std::lower_bound(from, runs_.end(), hi + 1, byRow);
        const auto at = runs_.erase(from, to);
        std::size_t end = next;
        while (end < fresh.size() && fresh[end].rowid <= hi)
            ++end;
        runs_.insert(at, std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(next)),
                     std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(end)));
        next = end;
    }
}

void MissCache::rebuild() {
    eval_ = {};
    eval_.counted.reserve(runs_.size());
    eval_.dialInMisses.reserve(runs_.size());
    for (const Kept& k : runs_) {
        if (k.miss)
            eval_.counted.push_back(*k.miss);
        if (k.leftOut)
            eval_.leftOut.push_back(*k.leftOut);
        if (k.dialInMiss)
            eval_.dialInMisses.push_back(*k.dialInMiss);
        if (k.dialInLeftOut)
            eval_.dialInLeftOut.push_back(*k.dialInLeftOut);
    }
}

MissCache::Kept MissCache::keep(std::int64_t rowid, const RunTexts& run) {
    Kept k;
    k.rowid = rowid;
    LeftOutRun why;
    if (auto m = evaluateRun(run, &why))
        k.miss = std::move(*m);
    else
        k.leftOut = std::move(why);
    if (auto d = evaluateDialIn(run, &why))
        k.dialInMiss = *d;
    else
        k.dialInLeftOut = std::move(why);
    return k;
}

} // namespace report
