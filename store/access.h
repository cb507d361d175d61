// The connection under a Database, for the store's own statements. Internal to the
// store: its .cpp files are built with DRAVLIN_STORE_INTERNAL, and tests and
// benchmarks come in through store/testaccess.h. Windows never reach SQLite.
#pragma once

#if !defined(DRAVLIN_STORE_INTERNAL) && !defined(DRAVLIN_STORE_TEST_ACCESS)
#error "store/access.h is internal to the store (tests and benchmarks: store/testaccess.h)"
#endif

#include <string>

#include "store/database.h"

namespace store {

class DatabaseAccess {
public:
    static sqlite3* handle(const Database& db) { return db.handle(); }
    // One or more statements with no result and no bound values (internal SQL only).
    static void exec(Database& db, const std::string& sql) { db.exec(sql); }
};

} // namespace store
