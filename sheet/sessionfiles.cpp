// The session's work on the whole file: the catalogue, run databases made and deleted,
// runs in and out as CSV, back-up and restore, and what the tuners read and keep.
#include <algorithm>
#include <system_error>

#include "sheet/modetable.h"
#include "sheet/session.h"
#include "store/backup.h"
#include "store/catalogue.h"
#include "store/csv.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "store/runtable.h"
#include "store/runtexts.h"

namespace sheet {

namespace {

// Compares the whole name without regard to letter case. The length is passed along because a
// string view need not end in a zero byte.
bool isTunerName(const QString& name) {
    for (auto tuner : {store::kTsTuner, store::kPredTuner}) {
        if (name.compare(QString::fromLatin1(tuner.data(), static_cast<qsizetype>(tuner.size())),
                         Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// --- The catalogue ----------------------------------------------------------------------

const std::filesystem::path& Session::databasePath() const {
    return db_.path();
}

bool Session::allows(FileWork work) const {
    return fileWorkIn(work, mode_);
}

// The load comes first, so when it throws the record set keeps the state it had.
void Session::loadCatalogue() {
    catalogue_->load();
    rs_->setReadOnly(true);
}

// This hands out a reference, not a copy: a later load, rebuild or added entry can change the list
// under a caller who still holds it.
const std::vector<std::string>& Session::runDatabaseNames() const {
    return catalogue_->names();
}

void Session::rebuildCatalogue() {
    catalogue_->rebuild();
}

void Session::addCatalogueEntry(const QString& name) {
    catalogue_->addEntry(name.toStdString());
}

// Registers a listener that captures this session, so it must be gone before the session is.
// Calling this again replaces the earlier listener, because assigning the new watch releases the
// old one.
void Session::followRollbacks(std::function<void()> reloaded) {
    store::Database* db = &db_;
    const int id = db_.onRollback([this, reloaded = std::move(reloaded)] {
        // A failed read ends here quietly: the exception does not reach whoever rolled back, and
        // `reloaded` is not called, since there is no fresh list to show.
        try {
            catalogue_->load();
        } catch (const store::Error&) {
            return;
        }
        if (reloaded)
            reloaded();
    });
    // The pointer is null on purpose. A shared_ptr runs its deleter even for null, so the listener
    // is removed when the watch is replaced or the session destroyed. The deleter holds the
    // database's address, so the database must outlive the session.
    rollbackWatch_ =
        std::shared_ptr<void>(nullptr, [db, id](void*) { db->removeRollbackListener(id); });
}

// --- Run databases made and deleted -------------------------------------------------------

QString Session::defaultSeedChoice() {
    return QStringLiteral("<Default>");
}

// The default choice is tested first and needs no file access. Other names are looked up in the
// file rather than in the catalogue, with letter case counting, and the constants are read only
// once the name is known to exist.
std::optional<SeedConstants> Session::seedConstants(const QString& choice) const {
    if (choice == defaultSeedChoice())
        return SeedConstants{store::kDefaultSeedTsRatio, store::kDefaultSeedPredExponent};
    const auto names = db_.runDatabases();
    const std::string name = choice.toStdString();
    if (std::find(names.begin(), names.end(), name) == names.end())
        return std::nullopt;
    const auto c = db_.firstRecordConstants(name);
    return SeedConstants{c.tscalcd, c.predcalcd};
}

Session::Creation Session::createRunDatabase(const QString& name, SeedConstants seeds) {
    if (name.isEmpty())
        return Creation::NoName;
    // The count comes from the file, not the menu's list. With the limit exactly reached, one more
    // is already refused.
    if (db_.runDatabases().size() >= static_cast<std::size_t>(store::kMaxRunDatabases))
        return Creation::TooMany;
    // Exactly as typed: no trimming. Table, index and first record are one step.
    db_.createRunDatabase(store::RunDatabaseName(name.toStdString()), seeds.tscalcd,
                          seeds.predcalcd);
    // Reached only when the creation did not throw, so a refused name leaves no entry behind.
    catalogue_->addEntry(name.toStdString());
    return Creation::Created;
}

// Callers get an answer instead of an exception: a store::Error from the drop comes back as
// Refused, like a tuner's name, which is turned away before the database is asked.
Session::Deletion Session::deleteRunDatabase(const QString& name) {
    if (name.isEmpty())
        return Deletion::NoName;
    if (isTunerName(name))
        return Deletion::Refused;
    try {
        // Refused for no table of exactly this name, a system table, or the run
        // database the set holds open; the drop and the tuners go together.
        db_.deleteRunDatabase(name.toStdString());
    } catch (const store::Error&) {
        return Deletion::Refused;
    }
    return Deletion::Deleted;
}

// --- Runs in and out as CSV -----------------------------------------------------------------

std::optional<Session::CsvImport> Session::importRunsCsv(const std::filesystem::path& file,
                                                         const store::CsvImportOptions& options) {
    if (!allows(FileWork::ImportCsv))
        return std::nullopt;
    // Asked before the import, whose runs would hide that there were none. Three runs brought into
    // an empty run database make firstRecordNew true; three added to five make it true only if the
    // seed record was replaced. A cancelled import always gives false.
    const bool wasEmpty = rs_->recordCount() == 0;
    const auto r = store::importRunsCsv(db_, runDatabase_.toStdString(), file, options);
    // The first run imported became the first record: its constants are the ones a bound
    // run database holds in memory.
    return CsvImport{r.runs, r.renumbered, r.cancelled,
                     !r.cancelled && (wasEmpty || r.replacedSeed)};
}

// Goes by the name of the run database bound, so it does not matter which run is current or
// whether a query narrows the set.
void Session::readTuningConstants() {
    const auto c = db_.firstRecordConstants(runDatabase_.toStdString());
    setTuningConstants(c.tscalcd, c.predcalcd);
}

int Session::exportRunsCsv(const std::filesystem::path& file,
                           const std::function<bool(std::size_t, std::size_t)>& progress) const {
    return store::exportRunsCsv(*rs_, file, progress);
}

// --- Back-up and restore ----------------------------------------------------------------------

void Session::backUpTo(const std::filesystem::path& target,
                       const std::function<void(double)>& progress) const {
    db_.backUpTo(target, progress);
}

bool Session::reopenAfterBackup() {
    if (!allows(FileWork::ReopenAfterBackup))
        return false;
    rs_->reload();
    return true;
}

// Compares the files themselves, not their paths: a hard link to the database gives true, a copy
// with the same contents false. A target that does not exist yet gives false, and the error codes
// keep file system errors from throwing.
bool Session::isDatabaseFile(const std::filesystem::path& file) const {
    std::error_code ec;
    return std::filesystem::exists(file, ec) && std::filesystem::equivalent(file, db_.path(), ec);
}

std::unique_ptr<store::RestoreCopy>
Session::prepareRestore(const std::filesystem::path& backup,
                        const std::function<void(double)>& progress) const {
    return db_.prepareRestore(backup, progress);
}

// The replacement comes first: when it throws, the set is not switched to read-only and the
// session goes on as before.
void Session::restoreFrom(store::RestoreCopy& copy) {
    db_.restoreFrom(copy);
    // Another file now: whatever binds next reads it in VIEW.
    rs_->setReadOnly(true);
}

bool Session::writesAtOnce() const {
    return mode_ == Mode::Edit;
}

// May be called in any mode, as it does nothing outside EDIT. Without that check, a call in ADD
// would store the half-entered run.
void Session::writeAtOnce() {
    if (writesAtOnce())
        rs_->update();
}

// Works from the file's path and the name given, not from the session's record set, which may be
// the very thing that failed to reload.
std::optional<std::vector<std::optional<std::string>>>
Session::storedRun(const QString& runDatabase, int run,
                   const std::vector<std::string>& fields) const {
    return store::readRunByItself(db_.path(), runDatabase.toStdString(), run, fields);
}

// --- What a tuner reads and keeps -------------------------------------------------------------

int Session::recordCount() const {
    return rs_->recordCount();
}

bool Session::recordsHaveField(const std::string& field) const {
    return rs_->hasField(field);
}

std::optional<std::size_t> Session::copyRecordsInto(
    store::RecordRows& into, const std::vector<store::RecordRows::CopiedField>& fields,
    const std::string& keepField, const store::RecordRows::CopyFilter& keep) const {
    return into.copyFrom(*rs_, fields, keepField, keep);
}

std::vector<store::RecordRows::Row> Session::recordRows(const std::vector<std::string>& fields) {
    return store::RecordRows(*rs_).rows(fields);
}

// Works through a record set of its own, so the run shown, its cursor and its pending values stay
// untouched. The constants held in memory do not change here either; a caller who wants them to
// follow must set them or read them again.
bool Session::storeTuningConstant(std::string_view field, float value) {
    store::RecordSet first(db_);
    first.setSource(runDatabase_.toStdString());
    first.setReadOnly(false);
    first.reload();
    // An empty run database has no first record to move to or to carry the constant.
    if (first.recordCount() == 0)
        return false;
    first.moveFirst();
    first.setSingleValue(std::string(field), value);
    // The value is only pending until this call, and the local set that holds it ends with the
    // method.
    first.update();
    return true;
}

} // namespace sheet
