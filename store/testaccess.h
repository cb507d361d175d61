// Tests and benchmarks only (the target storetestaccess): plain SQL on the live
// connection of a Database, to set up or damage what a test or a benchmark needs
// inside the program's own transaction and caches.
#pragma once

#ifndef DRAVLIN_STORE_TEST_ACCESS
#error "store/testaccess.h is for tests and benchmarks (link storetestaccess)"
#endif

#include <string>

#include "store/access.h"

namespace store {

inline sqlite3* rawHandle(const Database& db) {
    return DatabaseAccess::handle(db);
}
// As every write of the store does, the record sets first read the lists of records
// they have not read yet, so they keep what they held before the statement.
inline void rawExec(Database& db, const std::string& sql) {
    db.listRecordSets();
    DatabaseAccess::exec(db, sql);
}

} // namespace store
