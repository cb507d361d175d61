// Where the report card's runs come from, and reading them: what the report window and
// the kept misses of the sheet's hint share, without a window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "report/stats.h"
#include "store/recordset.h"

namespace store {
class Database;
}

namespace report {

// Where the report's runs come from: a run database, or a selection of it.
struct RunSource {
    QString runDatabase;
    std::vector<store::PrefixCondition> selection;
    bool none = false; // the query key's blank selection, holding no run yet
};

// The runs of a source in stored order, as the report reads them. Throws store::Error.
std::vector<RunTexts> readRuns(store::Database& db, const RunSource& source);
// The same runs one after another with their record keys, holding no copy of them;
// with `ranges`, only the records whose rowid lies in one of those closed ranges.
void forEachRun(store::Database& db, const RunSource& source,
                const std::function<void(std::int64_t rowid, const RunTexts&)>& run,
                const std::vector<std::pair<std::int64_t, std::int64_t>>* ranges = nullptr);

} // namespace report
