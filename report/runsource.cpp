/*
 * Reads eight fields of each run in a source as text: forEachRun() hands the runs to a callback
 * one at a time, and readRuns() collects copies of them in a list.
 */
#include "report/runsource.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/runtexts.h"

namespace report {

void forEachRun(store::Database& db, const RunSource& source,
                const std::function<void(std::int64_t rowid, const RunTexts&)>& run,
                const std::vector<std::pair<std::int64_t, std::int64_t>>* ranges) {
    // Must stay in step with the list of targets below, as the two are paired by index.
    static const std::vector<std::string> fields = {"run",    "quarter", "class",   "predet",
                                                    "prevts", "tsused",  "tsratio", "hcf"};
    RunTexts texts; // one, its strings' room reused from run to run
    std::string* const into[] = {&texts.run,    &texts.quarter, &texts.classIndex, &texts.predet,
                                 &texts.prevts, &texts.tsused,  &texts.tsratio,    &texts.hcf};
    store::forEachFieldTexts(
        db, source.runDatabase.toStdString(), source.selection, fields, source.none,
        [&](std::int64_t rowid, std::span<const std::optional<std::string_view>> row) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // The strings are reused, so without clear() an absent field would show the
                // previous run's text.
                if (row[i])
                    into[i]->assign(*row[i]);
                else
                    into[i]->clear();
            }
            // The next run overwrites these texts, so a callback that keeps them must copy, as
            // readRuns() does.
            run(rowid, texts);
        },
        ranges);
}

std::vector<RunTexts> readRuns(store::Database& db, const RunSource& source) {
    std::vector<RunTexts> runs;
    forEachRun(db, source, [&](std::int64_t, const RunTexts& r) { runs.push_back(r); });
    return runs;
}

} // namespace report
