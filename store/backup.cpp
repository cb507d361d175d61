// Back-up and restore through SQLite's online back-up: the copy is taken page by page
// from a connection of its own, so it is a consistent database file of the committed
// state even while the program has the file open (and perhaps an edit in progress).
#include <sqlite3.h>

#include "store/backup.h"
#include "store/connection.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/statement.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// Copies every page of `from` into `to` in one step. A lock held by a writer is
// waited for a little (the busy time-out covers most of it), then given up.
void copyPages(sqlite3* to, sqlite3* from, const std::string& what) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw Error(what + ": " + sqlite3_errmsg(to) + ".");
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 20; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int code = rc == SQLITE_OK ? sqlite3_errcode(to) : rc;
        throw Error(what + ": " + sqlite3_errstr(code) + ".");
    }
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::path journal = file;
    journal += "-journal";
    fs::remove(journal, ec);
}

} // namespace

fs::path backupTarget(const fs::path& folder, const fs::path& databaseFile) {
    // A folder given with a trailing separator ("/", "C:\", "/media/stick/") takes
    // the name without a second one.
    return folder / databaseFile.filename();
}

void Database::checkFile(const fs::path& file) {
    const Connection db = openChecked(file, false);
    std::string problem;
    try {
        Statement check(db.get(), "PRAGMA quick_check");
        while (check.step()) {
            const std::string line = check.text(0);
            if (line != "ok" && problem.empty())
                problem = line;
        }
    } catch (const Error& e) {
        problem = e.what();
    }
    if (!problem.empty())
        throw Error("The database file " + inQuotes(utf8Path(file)) + " is damaged (" + problem +
                    "). It was left unchanged.");
}

void Database::backUpTo(const fs::path& target) const {
    if (sameFile(target, path_))
        throw Error("The back-up would replace the database file itself.");
    // Built beside the target, so the rename that puts it in place stays on one disk.
    fs::path part = target;
    part += ".part";
    removeQuietly(part);
    try {
        Connection from(path_, SQLITE_OPEN_READONLY, "The database file cannot be read");
        {
            Connection to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          "The back-up cannot be written");
            copyPages(to.get(), from.get(), "The back-up could not be copied");
        }
        std::error_code ec;
        fs::rename(part, target, ec);
        if (ec)
            throw Error("The back-up could not be put in place: " + ec.message() + ".");
    } catch (...) {
        removeQuietly(part);
        throw;
    }
}

void Database::restoreFrom(const fs::path& backup) {
    if (sameFile(backup, path_))
        throw Error("The file " + inQuotes(utf8Path(backup)) +
                    " is the database file in use, not a back-up of it.");
    if (inTransaction())
        throw Error("A back-up cannot be restored while changes are open.");
    checkFile(backup);
    {
        Connection from(backup, SQLITE_OPEN_READONLY,
                        "The back-up " + inQuotes(utf8Path(backup)) + " cannot be read");
        copyPages(db_, from.get(), "The back-up could not be restored");
    }
    // Everything under the record sets changed, as after a rollback.
    notifyRollback();
}

} // namespace store
