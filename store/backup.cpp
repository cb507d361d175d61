// Back-up and restore through SQLite's online back-up: the copy is taken page by page
// from a connection of its own, so it is a consistent database file of the committed
// state even while the program has the file open (and perhaps an edit in progress).
#include <sqlite3.h>

#include <chrono>
#include <random>

#include "store/backup.h"
#include "store/catalogue.h"
#include "store/connection.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/platform.h"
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
        const int code = rc == SQLITE_OK ? sqlite3_extended_errcode(to) : rc;
        throw Error(what + ": " + sqlite3_errstr(code) + ".", diskFaultOf(code));
    }
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

fs::path withSuffix(fs::path file, const char* suffix) {
    file += suffix;
    return file;
}

// A database file with whatever SQLite may keep beside it.
void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* beside : {"-journal", "-wal", "-shm"})
        fs::remove(withSuffix(file, beside), ec);
}

// A back-up as SQLite finds it, copied with its journal or write-ahead log into the
// system's temporary folder: bringing it to its committed state (rolling back a
// change cut short, taking in a log) happens to the copy, never to the racer's file.
// The copy is in the rollback-journal mode the program's own file keeps. Removed
// when it goes.
class PrivateCopy {
public:
    explicit PrivateCopy(const fs::path& file) {
        std::random_device entropy;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() / ("dravlin-restore-" + std::to_string(entropy()) + "-" +
                                             std::to_string(now) + ".mdb");
        try {
            fs::copy_file(file, path_, fs::copy_options::overwrite_existing);
            for (const char* beside : {"-journal", "-wal"}) {
                std::error_code ec;
                if (fs::exists(withSuffix(file, beside), ec))
                    fs::copy_file(withSuffix(file, beside), withSuffix(path_, beside),
                                  fs::copy_options::overwrite_existing);
            }
        } catch (const fs::filesystem_error& e) {
            removeQuietly(path_);
            throw Error(
                "The back-up " + inQuotes(utf8Path(file)) +
                    " cannot be read: " + e.code().message() + ". It was left unchanged.",
                diskFaultOf(e.code() == std::errc::no_space_on_device ? SQLITE_FULL : SQLITE_OK));
        }
        std::error_code ec;
        if (fs::file_size(path_, ec) == 0)
            return; // nothing SQLite would take: the checks say what it is
        // A foreign or damaged file may refuse this; the checks that follow say why.
        try {
            const Connection c(path_, SQLITE_OPEN_READWRITE, "");
            sqlite3_exec(c.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        } catch (const Error&) {
        }
    }
    ~PrivateCopy() { removeQuietly(path_); }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool isRegularFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(file, ec));
}

} // namespace

fs::path backupTarget(const fs::path& folder, const fs::path& databaseFile) {
    // A folder given with a trailing separator ("/", "C:\", "/media/stick/") takes
    // the name without a second one.
    return folder / databaseFile.filename();
}

void Database::checkFile(const fs::path& file) {
    // What is no regular file is named as such by the checks; nothing to copy.
    if (!isRegularFile(file)) {
        checkCopy(file, file);
        return;
    }
    const PrivateCopy copy(file);
    checkCopy(copy.path(), file);
}

void Database::checkCopy(const fs::path& file, const fs::path& shownAs) {
    // The start's own checks: the file is ours, its tuner tables complete, and then
    // the layout of every run database, which the start would pass over when damaged.
    std::string problem;
    {
        Database probe(openChecked(file, false, shownAs), file);
        try {
            Statement check(probe.db_, "PRAGMA quick_check");
            while (check.step()) {
                const std::string line = check.text(0);
                if (line != "ok" && problem.empty())
                    problem = line;
            }
        } catch (const Error& e) {
            problem = e.what();
        }
        if (!problem.empty())
            throw Error("The database file " + inQuotes(utf8Path(shownAs)) + " is damaged (" +
                        problem + "). It was left unchanged.");
        for (const auto& name : probe.runDatabases()) {
            const std::string damage = Catalogue::layoutDamage(probe, name);
            if (!damage.empty())
                throw Error("The database file " + inQuotes(utf8Path(shownAs)) +
                            " cannot be used. " + damage + ". It was left unchanged.");
        }
    }
}

void Database::backUpTo(const fs::path& target) const {
    if (sameFile(target, path_))
        throw Error("The back-up would replace the database file itself.");
    // Built beside the target, so the rename that puts it in place stays on one disk.
    // A part left by a back-up cut short goes first.
    const fs::path part = withSuffix(target, ".part");
    removeQuietly(part);
    try {
        Connection from(path_, SQLITE_OPEN_READONLY, "The database file cannot be read");
        {
            Connection to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          "The back-up cannot be written");
            // A part is worthless until renamed into place: no journal beside it to be
            // left behind, but flushed to the disk before the rename (a failed flush
            // fails the copy).
            sqlite3_exec(to.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL", nullptr,
                         nullptr, nullptr);
            copyPages(to.get(), from.get(), "The back-up could not be copied");
        }
        if (!platform::syncFile(part))
            throw Error("The back-up could not be written to the disk.", DiskFault::Failed);
        std::error_code ec;
        fs::rename(part, target, ec);
        if (ec)
            throw Error("The back-up could not be put in place: " + ec.message() + ".",
                        ec == std::errc::no_space_on_device ? DiskFault::Full : DiskFault::None);
        platform::syncFolder(target.has_parent_path() ? target.parent_path() : fs::path("."));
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
    if (!isRegularFile(backup)) {
        checkCopy(backup, backup); // says what it is instead
        throw Error("The back-up " + inQuotes(utf8Path(backup)) + " cannot be read.");
    }
    // Read through a private copy: the back-up itself is never written, not even by
    // SQLite rolling back a change cut short that its journal records.
    const PrivateCopy copy(backup);
    checkCopy(copy.path(), backup);
    {
        Connection from(copy.path(), SQLITE_OPEN_READONLY,
                        "The back-up " + inQuotes(utf8Path(backup)) + " cannot be read");
        copyPages(db_, from.get(), "The back-up could not be restored");
    }
    // The pages carry the back-up's header: the file keeps the program's journal mode
    // and settings all the same.
    configure();
    // Everything under the record sets changed, as after a rollback.
    notifyRollback();
}

} // namespace store
