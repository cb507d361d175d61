// Back-up and restore as plain copies of the file's bytes through SQLite's own file
// layer: the back-up is read under a read lock, so it is the committed state even while
// the program has the file open (and perhaps an edit in progress); a restore puts a
// checked copy in the file's place in one rename.
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "store/backup.h"
#include "store/catalogue.h"
#include "store/connection.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/pattern.h"
#include "store/platform.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statement.h"

namespace store {

namespace fs = std::filesystem;

namespace {

constexpr sqlite3_int64 kChunk = sqlite3_int64{4} << 20;
constexpr int kWriteSlice = 64 << 10;

// A file opened through the file layer SQLite's connections use (a test's fault layer
// included), outside any connection.
class LayerFile {
public:
    LayerFile(const fs::path& path, int flags, const std::string& what) {
        vfs_ = sqlite3_vfs_find(nullptr);
        name_ = sqlite3_create_filename(utf8Path(path).c_str(), "", "", 0, nullptr);
        file_ = static_cast<sqlite3_file*>(sqlite3_malloc(vfs_->szOsFile));
        if (!name_ || !file_) {
            release();
            throw Error(what + ": out of memory.");
        }
        std::memset(static_cast<void*>(file_), 0, static_cast<std::size_t>(vfs_->szOsFile));
        int out = 0;
        const int rc = vfs_->xOpen(vfs_, name_, file_, flags | SQLITE_OPEN_TRANSIENT_DB, &out);
        if (rc != SQLITE_OK) {
            release(); // a layer that set its methods is closed even after a failed open
            throw Error(what + ": " + sqlite3_errstr(rc) + ".", diskFaultOf(rc));
        }
    }
    ~LayerFile() { release(); }
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;
    sqlite3_file* get() const { return file_; }

private:
    void release() {
        if (file_ && file_->pMethods)
            file_->pMethods->xClose(file_);
        sqlite3_free(file_);
        sqlite3_free_filename(name_);
        file_ = nullptr;
        name_ = nullptr;
    }
    sqlite3_vfs* vfs_ = nullptr;
    sqlite3_filename name_ = nullptr;
    sqlite3_file* file_ = nullptr;
};

void check(int rc, const std::string& what) {
    if (rc != SQLITE_OK)
        throw Error(what + ": " + sqlite3_errstr(rc) + ".", diskFaultOf(rc));
}

// The bytes SQLite locks at 1 GiB into the file (the pending byte, the reserved byte,
// the shared range). It never stores anything there; on Windows the locks are binding,
// so another handle cannot read them while the program edits.
constexpr sqlite3_int64 kLockBytes = 0x40000000;
constexpr sqlite3_int64 kLockBytesEnd = kLockBytes + 512;

void readAroundLockBytes(sqlite3_file* from, char* into, int n, sqlite3_int64 at,
                         const std::string& what) {
    const sqlite3_int64 end = at + n;
    if (end <= kLockBytes || at >= kLockBytesEnd) {
        check(from->pMethods->xRead(from, into, n, at), what);
        return;
    }
    const sqlite3_int64 gapFrom = std::max(at, kLockBytes);
    const sqlite3_int64 gapTo = std::min(end, kLockBytesEnd);
    if (gapFrom > at)
        check(from->pMethods->xRead(from, into, static_cast<int>(gapFrom - at), at), what);
    std::memset(into + (gapFrom - at), 0, static_cast<std::size_t>(gapTo - gapFrom));
    if (end > gapTo)
        check(
            from->pMethods->xRead(from, into + (gapTo - at), static_cast<int>(end - gapTo), gapTo),
            what);
}

// Copies every byte of `from` to `to` (empty) and syncs `to`. `share`: the part of
// the whole step this copy is, for the progress.
void copyBytes(sqlite3_file* from, sqlite3_file* to, const Progress& progress, double share,
               const std::string& what) {
    sqlite3_int64 size = 0;
    check(from->pMethods->xFileSize(from, &size), what);
    std::vector<char> buffer(static_cast<std::size_t>(std::min(size, kChunk)) + 1);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = static_cast<int>(std::min(kChunk, size - at));
        readAroundLockBytes(from, buffer.data(), n, at, what);
        // SQLite's POSIX layer writes at most 128 KiB a call.
        for (int done = 0; done < n; done += kWriteSlice) {
            const int slice = std::min(kWriteSlice, n - done);
            check(to->pMethods->xWrite(to, buffer.data() + done, slice, at + done), what);
        }
        at += n;
        if (progress)
            progress(share * static_cast<double>(at) / static_cast<double>(size));
    }
    const int rc = to->pMethods->xSync(to, SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK)
        throw Error(what + ": it could not be written to the disk (" + sqlite3_errstr(rc) + ").",
                    diskFaultOf(rc) == DiskFault::None ? DiskFault::Failed : diskFaultOf(rc));
}

// The open file of a connection, read through its own handle: on POSIX systems closing
// any other handle of the file would let go of the connection's locks.
sqlite3_file* fileOf(sqlite3* db) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        throw Error("The database file cannot be read.");
    return f;
}

// A read transaction: no change is written into the file while it stands. A writer
// holding the file is waited for a little.
void holdReadLock(sqlite3* db, const std::string& what) {
    sqlite3_busy_timeout(db, 0); // the waiting is done here, two seconds in all
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 20; ++attempt) {
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                          nullptr);
        if (rc == SQLITE_OK)
            return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    throw Error(what + ": " + sqlite3_errmsg(db) + ".", diskFaultOf(rc));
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

// A back-up as SQLite finds it, copied with its journal or write-ahead log to `copy`
// (by default a name of its own in the system's temporary folder): bringing it to its
// committed state (rolling back a change cut short, taking in a log) happens to the
// copy, never to the racer's file. The copy is in the rollback-journal mode the
// program's own file keeps, and removed when it goes unless kept.
class PrivateCopy {
public:
    explicit PrivateCopy(const fs::path& file, fs::path copy = {}, const Progress& progress = {},
                         double share = 0.0)
        : path_(std::move(copy)) {
        if (path_.empty()) {
            std::random_device entropy;
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            path_ = fs::temp_directory_path() /
                    (std::string(kRestoreCopyPrefix) + std::to_string(entropy()) + "-" +
                     std::to_string(now) + ".mdb");
        }
        removeQuietly(path_);
        const std::string what = "The back-up " + inQuotes(utf8Path(file)) + " cannot be read";
        try {
            {
                const LayerFile from(file, SQLITE_OPEN_READONLY, what);
                const LayerFile to(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, what);
                copyBytes(from.get(), to.get(), progress, share, what);
            }
            for (const char* beside : {"-journal", "-wal"}) {
                std::error_code ec;
                if (fs::exists(withSuffix(file, beside), ec))
                    fs::copy_file(withSuffix(file, beside), withSuffix(path_, beside),
                                  fs::copy_options::overwrite_existing);
            }
        } catch (const fs::filesystem_error& e) {
            removeQuietly(path_);
            throw Error(
                what + ": " + e.code().message() + ". It was left unchanged.",
                diskFaultOf(e.code() == std::errc::no_space_on_device ? SQLITE_FULL : SQLITE_OK));
        } catch (const Error& e) {
            removeQuietly(path_);
            throw Error(std::string(e.what()) + " It was left unchanged.", e.disk());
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
    ~PrivateCopy() {
        if (!kept_)
            removeQuietly(path_);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const fs::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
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

void Database::checkCopy(const fs::path& file, const fs::path& shownAs,
                         const std::function<void()>& tick) {
    // The start's own checks: the file is ours, its tuner tables complete, and then
    // the layout of every run database, which the start would pass over when damaged.
    std::string problem;
    {
        Database probe(openChecked(file, false, shownAs), file);
        if (tick)
            sqlite3_progress_handler(
                probe.db_, 200000,
                [](void* f) {
                    (*static_cast<const std::function<void()>*>(f))();
                    return 0;
                },
                const_cast<std::function<void()>*>(&tick));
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

void Database::backUpTo(const fs::path& target, const Progress& progress) const {
    if (sameFile(target, path_))
        throw Error("The back-up would replace the database file itself.");
    // Built beside the target, so the rename that puts it in place stays on one disk.
    // A part left by a back-up cut short goes first.
    const fs::path part = withSuffix(target, ".part");
    removeQuietly(part);
    try {
        Connection from(path_, SQLITE_OPEN_READONLY, "The database file cannot be read");
        holdReadLock(from.get(), "The database file cannot be read");
        {
            const LayerFile to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               "The back-up cannot be written");
            copyBytes(fileOf(from.get()), to.get(), progress, 1.0,
                      "The back-up could not be copied");
        }
        sqlite3_exec(from.get(), "COMMIT", nullptr, nullptr, nullptr);
        std::error_code ec;
        fs::rename(part, target, ec);
        if (ec)
            throw Error("The back-up could not be put in place: " + ec.message() + ".",
                        ec == std::errc::no_space_on_device ? DiskFault::Full : DiskFault::None);
        if (!platform::syncFolder(target.has_parent_path() ? target.parent_path() : fs::path(".")))
            throw Error("The back-up could not be written to the disk.", DiskFault::Failed);
    } catch (...) {
        removeQuietly(part);
        throw;
    }
}

RestoreCopy::~RestoreCopy() {
    removeQuietly(copy_);
}

fs::path restoreCopyName(const fs::path& databaseFile) {
    return withSuffix(databaseFile, ".restore");
}

void removeLeftovers(const fs::path& databaseFile, fs::file_time_type startedBefore,
                     const fs::path& temporaryFolder) {
    // Beside the file: the program holds the file's lock, so a copy there is its own,
    // left by a restore that was cut short.
    removeQuietly(restoreCopyName(databaseFile));
    // The temporary folder is shared: only copies of this program's name pattern, made
    // well before this start, that no program holds open. Another program's copy lies
    // there unlocked for a moment between its making and its check, so a copy younger
    // than a restore could be is left for a later start.
    std::error_code ec;
    const fs::path temp = temporaryFolder.empty() ? fs::temp_directory_path(ec) : temporaryFolder;
    if (ec)
        return;
    std::vector<fs::path> found;
    for (const fs::path& copy : platform::filesNamed(temp, kRestoreCopyPrefix, ".mdb")) {
        std::error_code timeEc;
        const auto written = fs::last_write_time(copy, timeEc);
        if (!timeEc && written < startedBefore - kLeftoverCopyAge)
            found.push_back(copy);
    }
    for (const auto& copy : found) {
        // A connection of another program holds a lock on it while it checks.
        sqlite3* db = nullptr;
        bool free = false;
        if (sqlite3_open_v2(utf8Path(copy).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK)
            free = sqlite3_exec(db, "BEGIN EXCLUSIVE; ROLLBACK", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
        else
            free = true; // not a database SQLite can open: nothing holds it as one
        sqlite3_close_v2(db);
        if (free)
            removeQuietly(copy);
    }
}

void removeBackupPart(const fs::path& folder, const fs::path& databaseFile,
                      fs::file_time_type startedBefore) {
    const fs::path part = withSuffix(backupTarget(folder, databaseFile), ".part");
    std::error_code ec;
    const auto written = fs::last_write_time(part, ec);
    if (!ec && written < startedBefore)
        removeQuietly(part);
}

std::unique_ptr<RestoreCopy> Database::prepareRestore(const fs::path& backup,
                                                      const Progress& progress) const {
    if (sameFile(backup, path_))
        throw Error("The file " + inQuotes(utf8Path(backup)) +
                    " is the database file in use, not a back-up of it.");
    if (!isRegularFile(backup)) {
        checkCopy(backup, backup); // says what it is instead
        throw Error("The back-up " + inQuotes(utf8Path(backup)) + " cannot be read.");
    }
    // Beside the file, so that it takes the file's place by a rename on one disk. The
    // back-up itself is never written, not even by SQLite rolling back a change cut
    // short that its journal records.
    PrivateCopy copy(backup, restoreCopyName(path_), progress, 0.8);
    if (progress) {
        // The checks read the whole file: the window keeps repainting meanwhile.
        checkCopy(copy.path(), backup, [&] { progress(0.9); });
    } else {
        checkCopy(copy.path(), backup);
    }
    copy.keep();
    return std::unique_ptr<RestoreCopy>(new RestoreCopy(copy.path(), backup));
}

void Database::restoreFrom(const fs::path& backup, const Progress& progress) {
    if (inTransaction())
        throw Error("A back-up cannot be restored while changes are open.");
    const auto copy = prepareRestore(backup, progress);
    restoreFrom(*copy);
}

void Database::restoreFrom(RestoreCopy& copy) {
    if (inTransaction())
        throw Error("A back-up cannot be restored while changes are open.");
    const std::string what =
        "The back-up " + inQuotes(utf8Path(copy.backup())) + " could not be restored";
    if (!platform::syncFile(copy.copy_))
        throw Error(what + ": it could not be written to the disk.", DiskFault::Failed);
    // The connection lets go of the file (Windows renames no file that is open), then
    // the copy takes its place and the file is opened again.
    for (RecordSet* rs : recordSets_)
        rs->dropConnection();
    const auto listeners = connectionListeners_;
    for (const auto& l : listeners)
        l.second();
    connection_ = Connection();
    db_ = nullptr;
    std::error_code renamed;
    fs::rename(copy.copy_, path_, renamed);
    const bool synced =
        !renamed &&
        platform::syncFolder(path_.has_parent_path() ? path_.parent_path() : fs::path("."));
    connection_ =
        Connection(path_, SQLITE_OPEN_READWRITE,
                   "The database file " + inQuotes(utf8Path(path_)) + " cannot be opened");
    db_ = connection_.get();
    registerExampleFunction(db_);
    configure();
    for (RecordSet* rs : recordSets_)
        rs->takeConnection();
    if (renamed)
        throw Error(what + ": " + renamed.message() + ". Nothing was changed.",
                    renamed == std::errc::no_space_on_device ? DiskFault::Full : DiskFault::None);
    // A back-up of an older layout gets what opening it would give it (a later tuner
    // table); the windows read the file afresh whether or not that worked.
    std::string notUpgraded;
    try {
        upgradeSchema(*this);
    } catch (const Error& e) {
        notUpgraded = e.what();
    }
    // Everything under the record sets changed, as after a rollback.
    notifyRollback();
    if (!notUpgraded.empty())
        throw Error(notUpgraded);
    if (!synced)
        throw Error(what + " to the disk: the restored file may not survive a power cut.",
                    DiskFault::Failed);
}

} // namespace store
