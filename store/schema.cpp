/*
 * Brings a database file's layout up to date: the version read from the file decides which steps
 * run, each raises it by one, and the version reached is written in the same transaction as the
 * steps' changes.
 */
#include "store/schema.h"

#include <array>
#include <string>

#include "store/access.h"
#include "store/database.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

namespace {
// A later table comes with a step here, e.g. {1, "the weather readings", &addWeatherTable},
// and kSchemaVersion one higher.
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

void upgradeSchema(Database& db, std::span<const SchemaStep> steps) {
    int version = schemaVersion(db);
    bool needed = false;
    for (const auto& s : steps)
        needed = needed || s.from >= version;
    if (!needed)
        return;
    Transaction upgrade(db);
    for (const auto& s : steps) {
        // The version rises as steps run, so the order of the list matters: a file at 1 takes the
        // steps from 1 and from 2 to reach 3, but with the list as 2, 1 it would stop at 2.
        if (s.from != version)
            continue;
        try {
            s.apply(db);
        } catch (const Error& e) {
            throw Error("The database file could not be brought up to date (" +
                        std::string(s.what) + "): " + e.what());
        }
        ++version;
    }
    DatabaseAccess::exec(db, "PRAGMA user_version = " + std::to_string(version));
    upgrade.commit();
}

} // namespace store
