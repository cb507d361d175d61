// The run sheet's state and work without a window: the run database bound, its record
// set and the catalogue, the mode and its transitions, the two tuning constants held in
// memory, and what EDIT, ADD, QUERY, Save, Cancel Edits, Delete Record and the baseline
// do to the runs. It links no widgets and never tells the racer anything: a store step
// that fails throws store::Error (or one of its kinds) back to the caller, which says
// what the racer sees. The run sheet is its view.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/recordrows.h"

namespace store {
class Catalogue;
class Database;
class RecordSet;
enum class Step;
struct PrefixCondition;
struct CsvImportOptions;
class RestoreCopy;
} // namespace store

namespace sheet {

enum class Mode { View, Edit, Add, Query };
// Work on the whole file that runs in some modes only (the mode table says which).
enum class FileWork;

// The tuning constants a new run database starts with (Form9's choice).
struct SeedConstants {
    float tscalcd = 0.0f;
    float predcalcd = 0.0f;
};

class RunForm;

// What Calculate did to the run on the form.
struct Calculation {
    // Not empty: nothing was written, and the racer is warned with this text.
    QString refusal;
    std::vector<std::string_view> written; // the fields written, in order
    QString note;                          // what the note under the results says
    // No TS setting was worked out and the form's stays as it was (another
    // Calculate's, or the stored run's): it did not come of these readings.
    bool predtsKept = false;
    bool etUnrunnable = false; // predicted ET at or below 0
    bool tsUnrunnable = false; // predicted TS setting below 0
    bool done() const { return refusal.isEmpty(); }
};

// Run numbers are 16-bit: no run is added after this one.
inline constexpr int kHighestRun = 32767;

class Session {
public:
    // `today` gives the date of new runs.
    Session(store::Database& db, std::function<QDate()> today);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    store::RecordSet& records() { return *rs_; }
    const store::RecordSet& records() const { return *rs_; }

    // --- Run databases --------------------------------------------------------------
    // Binds the run database `name` read-only on its last run, with the constants of
    // its first record; returns its number of runs. Nothing changes when the bind fails
    // (store::DamagedError for a damaged layout): the session stays on the run
    // database, name and constants it had.
    int bindRunDatabase(const QString& name);
    // The run database bound (empty before the first bind).
    const QString& runDatabase() const { return runDatabase_; }
    float tsRatio() const { return tsRatio_; }
    float predExponent() const { return predExponent_; }
    void setTuningConstants(float tscalcd, float predcalcd);

    // --- Mode ------------------------------------------------------------------------
    // A reference, so that code reading the mode as a value sees it change.
    const Mode& mode() const { return mode_; }
    // The transitions below set the mode themselves; this sets it alone (a view that
    // shows the mode first and then starts the step).
    void setMode(Mode mode);
    // QUERY found runs and the racer browses them (the navigator works again).
    bool browsesQueryResult() const { return browsing_; }
    // A run is shown: a current record, and in QUERY a result being browsed.
    bool showsRun() const;

    // --- The run shown ---------------------------------------------------------------
    // Where the cursor stands, to come back to it after a reload: the run number as
    // stored (none for a new run or one whose number is text or Null) and its position.
    struct Place {
        std::optional<int> run;
        int position = -1;
    };
    Place place() const;
    // Back on a place noted before a reload: by its run number, or by its position when
    // the number cannot be found; past the end, the last run.
    void returnTo(const Place& place);
    // The run number of the current record as stored; none for a new run, text or Null.
    std::optional<int> storedRunNumber() const;
    // The number the next new run follows: the run shown's, or when that cannot be
    // read, the largest readable one (0 when none, kHighestRun at most).
    int lastRunNumber() const;
    // A value typed for the current record goes to it as a pending value; nothing is
    // taken while the set is read-only or there is no current record.
    bool takesValues() const;
    // Throws when the field cannot hold the text (the record set's rules).
    void setValue(std::string_view field, std::optional<std::string> text);
    std::optional<std::string> value(std::string_view field) const;
    // A navigator key (pending values are written first).
    void step(store::Step to);

    // --- VIEW ------------------------------------------------------------------------
    // Reads the run database afresh (read-only), back on the run noted.
    void reopenAt(const Place& place);
    // Nothing pending kept; read-only and reloaded on the whole selection, last run
    // current.
    void toLastRun();

    // --- EDIT ------------------------------------------------------------------------
    // Enters EDIT: the run database writable, back on the run shown, one transaction
    // open for every change until Save or Cancel Edits.
    void enterEdit();
    // Save in EDIT: pending values written and the transaction committed; the session
    // is in VIEW and returns where it stood (for saved()). A busy file throws
    // store::BusyError with the transaction still open and every change in it; any
    // other failure throws with the file as it was before editing.
    Place saveEdit();
    // After a saved edit: read-only and reloaded, on the run that was edited.
    void afterSave(const Place& place);
    // Cancel Edits, the first step: VIEW, nothing pending kept, the transaction rolled
    // back. reopenAt(place()) noted before shows the run again.
    void rollbackEdit();
    // Ends an edit that failed: nothing pending, no transaction open, VIEW. Never throws.
    void abandonEdit();
    // Delete Record in EDIT may go ahead (after the view has asked the racer).
    bool canDeleteRecord() const;
    // The only run of a run database carries the tuning constants and stays.
    bool isOnlyRun() const;
    // Deletes the current run inside the edit transaction; the run before it is
    // current, or when the first run went, the run now first, which takes over the
    // tuning constants of the first record.
    void deleteRecord();

    // --- ADD -------------------------------------------------------------------------
    // Enters ADD: the run database writable and reloaded on its last run (the view
    // shows it, then calls beginNewRun(lastRunNumber())).
    void enterAdd();
    // The run after `lastRun`: its number, the TS ratio from the tuning constant and
    // today's date as pending values of a new record. False, with nothing begun, when
    // `lastRun` is the highest run number.
    bool beginNewRun(int lastRun);
    // Save in ADD: the run entered is stored and the last run current (the view shows
    // it, then begins the next).
    void saveAdd();
    // Quit ADD: VIEW, the run being entered dropped, also when a baseline copy stored
    // it early.
    void quitAdd();

    // --- Baseline --------------------------------------------------------------------
    // The texts copied into the baseline boxes (15-digit text of what the source run
    // shows). The view writes them into its boxes as they are; a box's own form comes
    // only when the run is stored.
    struct Baseline {
        QString hcf;
        QString quarter;
        QString tsused;
        // Not empty: the source run has a figure that is missing or no number, and
        // nothing was copied, stored or moved; the racer is told this.
        QString refusal;
    };
    // The previous run as baseline, in EDIT and ADD only (none otherwise). In ADD the
    // run being entered is stored first, with everything typed so far, and stays the
    // run being entered. With no run before it the baseline is 1, 0, 0. A source run
    // whose HCF, 1/4 ET or TS setting Used is not a number gives only a refusal, before
    // anything is stored or the cursor moves.
    std::optional<Baseline> previousRunBaseline();
    // The run numbered `wanted` as baseline, in EDIT and ADD: found, its baseline, and
    // the run numbered `current` (the run shown) is current again. Not found (or no
    // number at all), none. Throws on a store failure; the caller then returns to
    // `current` with returnToRunNumber. A run found that cannot be a baseline gives only
    // a refusal, as previousRunBaseline.
    std::optional<Baseline> lookupRun(std::optional<int> wanted, std::optional<int> current);
    void returnToRunNumber(std::optional<int> current);

    // --- Unsaved work ----------------------------------------------------------------
    // Leaving EDIT or ADD now would drop work the session holds: in EDIT a change or a
    // deletion made since the edit began, in ADD a value handed to the run being added
    // (or the run stored early by a baseline copy). What the view shows but has not
    // handed over yet is the view's to add.
    bool holdsUnsavedWork() const;
    // Ending the program now (nothing pending stored, an open edit not committed) would
    // drop work the session holds: in EDIT as above, in ADD a value handed over since
    // the run being entered was last stored (a baseline copy stores it early).
    bool exitWouldDropWork() const;

    // --- QUERY -----------------------------------------------------------------------
    // QUERY on a blank selection: no run, every field empty.
    void blankQuery();
    // Selects the runs matching `conditions` (joined as given); returns how many. Found
    // runs are browsed from the first.
    int startQuery(const std::vector<store::PrefixCondition>& conditions);
    // Back to the whole run database in VIEW: on the run numbered `shownRun`, else on
    // the last run.
    void returnToDatabase(std::optional<int> shownRun);

    // --- Undo the last change ----------------------------------------------------------
    // What the last stored change did, kept by the session: a Save in ADD (the run
    // added), a Save in EDIT (every run it changed or deleted, as they were before EDIT).
    // One change is kept; it goes when the next one is stored, when a run database is
    // bound (also the same one again, as after a restore) and when the program ends.
    struct LastChange {
        enum class Kind { Added, Saved, Deleted };
        Kind kind = Kind::Saved;
        // The runs the racer changed, added or deleted, as their numbers read
        // (ascending; runs without a readable number are left out).
        std::vector<int> runs;
    };
    std::optional<LastChange> lastChange() const;
    // The question that names what an undo takes back ("Undo the Save of run 12?");
    // empty when there is nothing to undo.
    QString undoQuestion() const;
    // In VIEW with a change kept (of the run database bound).
    bool canUndo() const;
    // Takes the last change back in one transaction: every run it changed or deleted as
    // it was before, every run it added gone. The set is reloaded read-only, on the
    // run shown (or the last run when that went). Throws store::Error with the file
    // and the change kept as they were; refused (false, nothing done) when canUndo()
    // is false.
    bool undoLastChange();

    // --- Calculate (sessioncalc.cpp) --------------------------------------------------
    // Works out the air and the predictions from the readings and the baseline on the
    // form, with the ET-prediction exponent held, and writes the results into it; a
    // refusal (a missing pressure, temperature or humidity, a figure that is no
    // number) writes nothing.
    Calculation calculate(RunForm& form) const;

    // --- Exit ------------------------------------------------------------------------
    // Nothing pending stored, an open edit not committed, the set let go. Never throws.
    void close();

    // --- Run databases made, deleted and restored; runs in and out as CSV ------------
    // (sessionfiles.cpp) Each throws store::Error where the file refuses; the view says
    // what the racer sees.
    // The database file's path.
    const std::filesystem::path& databasePath() const;
    // The work `work` may run in the mode the session is in (the mode table's rule).
    bool allows(FileWork work) const;
    // The catalogue read from the file, the record set read-only (the sheet starts in
    // VIEW); the run databases' names in catalogue order.
    void loadCatalogue();
    const std::vector<std::string>& runDatabaseNames() const;
    // After a deletion or a restore: the names read afresh from the file; the run
    // database bound, its record and the constants stay.
    void rebuildCatalogue();
    // A run database made outside a creation goes last (until the catalogue is read).
    void addCatalogueEntry(const QString& name);
    // After a rollback (which takes back what was done to the file meanwhile) the
    // catalogue is read again and `reloaded` called; a read that fails is passed over.
    void followRollbacks(std::function<void()> reloaded);

    // The seed constants `choice` names: the defaults for "<Default>", else those of
    // the first record of the run database so named; none when no run database has
    // exactly that name.
    static QString defaultSeedChoice();
    std::optional<SeedConstants> seedConstants(const QString& choice) const;
    enum class Creation { Created, NoName, TooMany };
    // A new run database named exactly as typed (no trimming), its first record from
    // `seeds`, last in the catalogue; the one bound stays. store::NameError when the
    // file cannot take the name (one exists), other store::Error for any other fault.
    Creation createRunDatabase(const QString& name, SeedConstants seeds);
    enum class Deletion { Deleted, NoName, Refused };
    // Drops the run database `name` and empties a tuner fed from it; refused for a
    // tuner's name in any letter case, no table of exactly that name, a system table
    // or the run database bound. The catalogue is not read again (rebuildCatalogue).
    Deletion deleteRunDatabase(const QString& name);

    // The runs of `file` appended to the run database bound; none when the mode does
    // not allow it (FileWork::ImportCsv). Throws with nothing stored. After an import
    // that gave the run database its first record, readTuningConstants() takes its
    // constants into memory.
    struct CsvImport {
        int runs = 0;
        int renumbered = 0;
        bool cancelled = false;
        bool firstRecordNew = false;
    };
    std::optional<CsvImport> importRunsCsv(const std::filesystem::path& file,
                                           const store::CsvImportOptions& options);
    void readTuningConstants();
    // The record set shown (the run database, or the query's selection browsed) written
    // to `file`; the number of runs, -1 when `progress` cancelled.
    int exportRunsCsv(const std::filesystem::path& file,
                      const std::function<bool(std::size_t, std::size_t)>& progress) const;

    // The committed file copied to `target` (replacing an older copy only when whole).
    void backUpTo(const std::filesystem::path& target,
                  const std::function<void(double)>& progress) const;
    // After a back-up: the record source opened again on its first record where the
    // mode allows it (FileWork::ReopenAfterBackup); false where it was left alone, as
    // the run being edited or entered is neither stored nor lost by a back-up.
    bool reopenAfterBackup();
    // `file` is the database file in use under any name (a link of either kind).
    bool isDatabaseFile(const std::filesystem::path& file) const;
    // A restore's two steps: the back-up copied beside the file and checked, then the
    // copy taking the file's place (nothing changed when either throws). Afterwards the
    // catalogue is read again and the set is read-only; the view binds the first name.
    std::unique_ptr<store::RestoreCopy>
    prepareRestore(const std::filesystem::path& backup,
                   const std::function<void(double)>& progress) const;
    void restoreFrom(store::RestoreCopy& copy);

    // In EDIT a value handed over is written into the edit transaction at once where the
    // view asks (the comments); in ADD it waits for Save with the run being entered.
    bool writesAtOnce() const;
    void writeAtOnce();
    // A run as the file holds it, read by itself (a reload failed); none when no run
    // has that number.
    std::optional<std::vector<std::optional<std::string>>>
    storedRun(const QString& runDatabase, int run, const std::vector<std::string>& fields) const;

    // --- What a tuner reads of the sheet and what it keeps there -----------------------
    // The record set shown as a tuner import reads it, without moving its cursor.
    int recordCount() const;
    bool recordsHaveField(const std::string& field) const;
    // Copies the runs `keep` takes into `into` in one statement; none when that cannot
    // store exactly what recordRows would give (the caller goes the long way).
    std::optional<std::size_t>
    copyRecordsInto(store::RecordRows& into,
                    const std::vector<store::RecordRows::CopiedField>& fields,
                    const std::string& keepField, const store::RecordRows::CopyFilter& keep) const;
    std::vector<store::RecordRows::Row> recordRows(const std::vector<std::string>& fields);
    // An accepted tuning constant kept in the first record of the run database bound
    // (`field` is tscalcd or predcalcd); false, nothing written, when it holds no run.
    bool storeTuningConstant(std::string_view field, float value);

private:
    // The baseline of the record `rowid` when its figures are numbers, else only a
    // refusal; read through a set of its own, so the current record stays.
    Baseline peekBaseline(std::int64_t rowid) const;
    std::optional<Baseline> refusalOf(const store::RecordSet& source) const;
    struct ChangeRecord;
    void watchWrite(int write, std::int64_t rowid);
    void startRecording();
    void keepRecording();

    store::Database& db_;
    std::function<QDate()> today_;
    std::unique_ptr<store::RecordSet> rs_;
    std::unique_ptr<store::Catalogue> catalogue_;
    QString runDatabase_;
    Mode mode_ = Mode::View;
    float tsRatio_ = 0.0f;
    float predExponent_ = 0.0f;
    bool newRunStored_ = false;       // ADD: the new run was stored early by a baseline copy
    bool changed_ = false;            // EDIT or ADD: something handed over since it began
    bool changedSinceStored_ = false; // ADD: handed over since the new run was stored
    bool browsing_ = false;
    std::unique_ptr<ChangeRecord> recording_; // EDIT or ADD: what the change does so far
    std::unique_ptr<ChangeRecord> last_;      // the last change stored
    bool carryingConstants_ = false; // Delete Record moves the constants to the new first run
    int watcher_ = 0;
    std::shared_ptr<void> rollbackWatch_; // lets the rollback listener go with the session
};

} // namespace sheet
