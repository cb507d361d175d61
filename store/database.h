// The database file: one SQLite connection shared by every part of the program, so
// that a table made or dropped is seen everywhere and the run sheet's edit
// transaction covers whatever is done through it while it is open.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/connection.h"
#include "store/names.h"
#include "store/runtable.h"

struct sqlite3;

namespace store {

class RecordSet;

// How far a long step has come, from 0 to 1. Called often while it works, so that a
// window can show it and keep repainting.
using Progress = std::function<void(double done)>;

// A back-up copied beside the database file and checked (Database::prepareRestore),
// ready to take the file's place. The copy goes with it unless it took that place.
class RestoreCopy {
public:
    ~RestoreCopy();
    RestoreCopy(const RestoreCopy&) = delete;
    RestoreCopy& operator=(const RestoreCopy&) = delete;
    const std::filesystem::path& backup() const { return backup_; }

private:
    friend class Database;
    RestoreCopy(std::filesystem::path copy, std::filesystem::path backup)
        : copy_(std::move(copy)), backup_(std::move(backup)) {}
    std::filesystem::path copy_;
    std::filesystem::path backup_;
};

// Marks a file as ours (PRAGMA application_id, "DRVL") and the layout's version
// (PRAGMA user_version).
inline constexpr int kApplicationId = 0x4452564C;
inline constexpr int kSchemaVersion = 1;
// How long a step waits for another program's lock on the file before giving up.
inline constexpr int kBusyTimeoutMs = 2000;

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file and checks it is ours: a SQLite database holding both
    // tuner tables and at least one run database. The check only reads. Throws
    // store::Error naming the file and what is wrong (store::BusyError when another
    // program holds it locked); a failed open never changes the file, except that
    // SQLite rolls back a change cut short (a hot journal) before anything can be read,
    // and the message then says so.
    static std::unique_ptr<Database> open(const std::filesystem::path& file);

    // Creates a new file (it must not exist): the two tuner tables and one run
    // database `firstRunDatabase` made with the default seed constants. Built under a
    // name of its own beside it, synced, then renamed into place: the file is either
    // absent or complete, whenever the program is stopped.
    static std::unique_ptr<Database> create(const std::filesystem::path& file,
                                            const RunDatabaseName& firstRunDatabase = "Runs");

    // Opens the file, or creates it when it does not exist (a first start). `created`
    // tells which happened.
    static std::unique_ptr<Database> openOrCreate(const std::filesystem::path& file, bool& created);

    const std::filesystem::path& path() const { return path_; }

    // All tables of the file in creation order, system tables included.
    std::vector<std::string> listTables() const;
    bool hasTable(const std::string& name) const; // exact name
    // The stored name of the table that `name` names in any letter case (SQLite's
    // table names ignore ASCII case); none when no table matches.
    std::optional<std::string> storedTableName(const std::string& name) const;
    // The run databases (catalogue rule) in creation order.
    std::vector<std::string> runDatabases() const;

    // A run table with the 38 fields in order, `tsused` defaulting to "0", and the
    // index `runind` over `run`. Throws when the name exists (in any letter case); the
    // name itself was checked as it became a RunDatabaseName.
    void createRunTable(const RunDatabaseName& name);
    // Adds the first record of a new run database: run 1 and the seed constants
    // (`tscalcd`, `tsratio` as its 7-digit text, `predcalcd`).
    void addFirstRecord(const RunDatabaseName& name, float tscalcd, float predcalcd);
    // createRunTable and addFirstRecord as one atomic step.
    void createRunDatabase(const RunDatabaseName& name, float tscalcd, float predcalcd);
    // Drops a run database's table; refused (throws) when no table has exactly this
    // name, when it is not a run database (system or tuner table), or when a record
    // set has it open (compared in any letter case, as SQLite does).
    void dropTable(const std::string& name);
    // Deletes a run database: drops its table (as dropTable, refused the same way)
    // and empties each tuner table whose first record's `dbname` names it, as one
    // atomic step. Returns the tuner tables emptied.
    std::vector<std::string> deleteRunDatabase(const std::string& name);
    // The program's tuner tables (kTunerTables).
    void createTunerTables();
    // A tuner table of a kind beside the program's own: made when the file has no table
    // of its name, and from then on counted as a tuner table by this connection (the
    // catalogue leaves it out, deleting its source run database empties it). Its names
    // and field lists are kept as views: they must outlive the connection.
    void addTunerTable(const TunerTable& tuner);
    // The tuner tables this connection knows: the program's, then those added.
    const std::vector<TunerTable>& tunerTables() const { return tuners_; }

    // The tuning constants of a run database's first record (0 when missing).
    struct Constants {
        float tscalcd = 0.0f;
        float predcalcd = 0.0f;
    };
    Constants firstRecordConstants(const std::string& runDatabase) const;
    // The largest run number stored as a number in a run database; none when no run
    // has one (every `run` Null or text).
    std::optional<double> largestRunNumber(const std::string& runDatabase) const;

    // Transactions on the shared connection. begin() throws when one is open already;
    // commit() throws when none is open. A commit another program's lock keeps waiting
    // throws store::BusyError and leaves the transaction open, to be committed again;
    // any other failed commit rolls back, tells the rollback listeners and throws. rollback()
    // without an open transaction does nothing.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Called after every rollback, so windows showing data the rollback took back
    // can read it again.
    int onRollback(std::function<void()> listener);
    void removeRollbackListener(int id);

    // Called before a restore replaces the file's connection: whoever keeps a statement
    // prepared on it lets it go (and prepares it again when next needed).
    int onConnectionReplaced(std::function<void()> listener);
    void removeConnectionListener(int id);

    // Record sets register the tables they hold open (dropTable refuses those).
    void retainTable(const std::string& name);
    void releaseTable(const std::string& name);

    // --- Back-up and restore (backup.cpp) ---
    // Checks a file as the start checks the program's own file: open()'s checks,
    // SQLite's quick integrity check and the layout of every run database (one the
    // start would pass over is refused here). Works on a private copy of the file with
    // its journal, so the file itself is never changed, not even by SQLite rolling
    // back a change cut short. Throws store::Error naming the file and what is wrong.
    static void checkFile(const std::filesystem::path& file);
    // Copies the committed state of the file to `target`: a plain copy of the file's
    // bytes, taken under a read lock of a connection of its own, so no change is written
    // into the file meanwhile (an open transaction's changes are not copied). The copy
    // is made beside the target, synced, and renamed over it only when complete (the
    // folder synced after), so a failed copy leaves an older back-up as it was; the
    // database file itself is only read. Throws on failure.
    void backUpTo(const std::filesystem::path& target, const Progress& progress = {}) const;
    // The first step of a restore: the back-up copied beside the database file (with
    // its journal, so SQLite brings the copy, never the back-up, to its committed state)
    // and checked as checkFile does. Throws store::Error naming the back-up; the file
    // and the back-up are left as they were.
    std::unique_ptr<RestoreCopy> prepareRestore(const std::filesystem::path& backup,
                                                const Progress& progress = {}) const;
    // The second: the checked copy takes the file's place in one step (synced, renamed
    // over it, the folder synced) and the file is opened again, with the program's
    // journal mode. Refused while a transaction is open. Afterwards every record set
    // re-reads its records and the rollback listeners are called, as the data under them
    // has changed. On failure the file is left as it was.
    void restoreFrom(RestoreCopy& copy);
    // Both steps at once.
    void restoreFrom(const std::filesystem::path& backup, const Progress& progress = {});
    // Runs a write step. When it fails and SQLite has rolled the open transaction back
    // by itself (disk full, I/O error), everyone is told and the message says so.
    void guardWrite(const std::function<void()>& step);
    // Has every record set that opened without its list of records read it (they
    // read it as soon as they need it): done before a write beside them, which
    // guardWrite does by itself.
    void listRecordSets();

private:
    friend class RecordSet;
    friend class Transaction;
    // The store's own statements reach the connection through store/access.h.
    friend class DatabaseAccess;
    sqlite3* handle() const { return db_; }
    // Runs statements with no result, bound to no value (internal SQL only).
    void exec(const std::string& sql);
    Database(Connection connection, std::filesystem::path path);
    // `shownAs`: the name messages give the file (a back-up checked through a private
    // copy is named as the racer's file).
    static Connection openChecked(const std::filesystem::path& file, bool writable = true,
                                  const std::filesystem::path& shownAs = {});
    // The checks of checkFile on `file`, naming it `shownAs`.
    // `tick` is called every so often while it reads.
    static void checkCopy(const std::filesystem::path& file, const std::filesystem::path& shownAs,
                          const std::function<void()>& tick = {});
    void configure();
    // Record sets re-read their record lists after a rollback, before the listeners.
    void notifyRollback();
    // After a failed write: when SQLite rolled the open transaction back by itself,
    // tells everyone and returns true.
    bool noteWriteFailure();
    void createTunerTable(const TunerTable& tuner);
    bool isRunDatabaseHere(std::string_view tableName) const;
    void checkNewTableName(const RunDatabaseName& name) const;

    Connection connection_;
    sqlite3* db_ = nullptr; // connection_'s, for short
    std::filesystem::path path_;
    std::vector<std::string> openTables_;
    std::vector<TunerTable> tuners_{kTunerTables.begin(), kTunerTables.end()};
    std::vector<std::pair<int, std::function<void()>>> rollbackListeners_;
    std::vector<std::pair<int, std::function<void()>>> connectionListeners_;
    int nextListener_ = 1;
    std::vector<RecordSet*> recordSets_;
    bool userTransaction_ = false;
};

// An atomic step: on its own it is a transaction; begun while another is open (the
// run sheet's edit transaction) it becomes part of that one. Undone unless committed,
// so a step that throws leaves nothing of itself behind. Steps nest.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool alone_;
    bool committed_ = false;
};

} // namespace store
