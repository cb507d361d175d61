/*
 * Brings an older database file up to the newest version that a step or a tuner table asks for.
 * That target is worked out first, so a file with nothing to do opens no transaction. Otherwise
 * the walk goes one version at a time, and the new number is written in the same transaction as
 * the changes, committed last.
 */
#include "store/schema.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "store/access.h"
#include "store/database.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

namespace {
// A later table comes with a step here, e.g. {1, "the weather readings", &addWeatherTable},
// and kSchemaVersion one higher; a later tuner table needs none (its row's `since`).
constexpr std::array<SchemaStep, 0> kSteps{};
} // namespace

std::span<const SchemaStep> schemaSteps() {
    return kSteps;
}

int schemaVersion(Database& db) {
    Statement v(DatabaseAccess::handle(db), "PRAGMA user_version");
    v.step();
    const auto version = static_cast<int>(v.int64(0));
    return version == 0 ? 1 : version;
}

void upgradeSchema(Database& db) {
    upgradeSchema(db, schemaSteps());
}

void upgradeSchema(Database& db, std::span<const SchemaStep> steps,
                   std::span<const TunerTable> tuners) {
    int version = schemaVersion(db);
    int target = version;
    for (const auto& s : steps)
        target = std::max(target, s.from + 1);
    for (const auto& t : tuners)
        target = std::max(target, t.since);
    if (target == version)
        return;
    Transaction upgrade(db);
    auto run = [](std::string_view what, const std::function<void()>& step) {
        try {
            step();
        } catch (const Error& e) {
            throw Error("The database file could not be brought up to date (" + std::string(what) +
                        "): " + e.what());
        }
    };
    // In each round the steps run before the tuner tables. From version 1 to 3, a step with from 1
    // and then a table with since 2 come first, followed by from 2 and since 3.
    for (; version < target; ++version) {
        for (const auto& s : steps)
            if (s.from == version)
                run(s.what, [&] { s.apply(db); });
        for (const auto& t : tuners)
            if (t.since == version + 1)
                run("the tuner table " + std::string(t.table), [&] { db.addTunerTable(t); });
    }
    DatabaseAccess::exec(db, "PRAGMA user_version = " + std::to_string(version));
    upgrade.commit();
}

} // namespace store
