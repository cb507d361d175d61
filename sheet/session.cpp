#include "sheet/session.h"

#include <algorithm>
#include <cmath>

#include "calc/baseline.h"
#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "store/catalogue.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordimage.h"
#include "store/recordset.h"

namespace sheet {

namespace {

QString sevenDigit(float v) {
    const auto t = calc::sevenDigitText(v);
    return t ? QString::fromStdString(*t) : QStringLiteral("0");
}

// A Null field is passed on as empty text, so copyBaselineText decides what a missing value looks
// like in the box.
QString copied(const std::optional<std::string>& shown) {
    return QString::fromStdString(calc::copyBaselineText(shown.value_or(std::string())));
}

Session::Baseline baselineOf(const store::RecordSet& rs) {
    return {copied(rs.value("hcf")), copied(rs.value("quarter")), copied(rs.value("tsused")), {}};
}

} // namespace

// What a change in EDIT or ADD did to the stored runs, noted as the record set writes.
struct Session::ChangeRecord {
    std::string table;
    std::vector<store::RecordImage> before; // changed or deleted, as they were before
    std::vector<std::int64_t> added;        // records inserted by the change
    std::vector<std::int64_t> deleted;      // of `before`, the ones deleted
    std::vector<std::int64_t> carriers;     // of `before`, changed only to carry the constants

    bool empty() const { return before.empty() && added.empty(); }
    bool imaged(std::int64_t id) const {
        return std::any_of(before.begin(), before.end(),
                           [id](const store::RecordImage& r) { return r.rowid == id; });
    }
};

Session::Session(store::Database& db, std::function<QDate()> today)
    : db_(db), today_(std::move(today)), rs_(std::make_unique<store::RecordSet>(db)),
      catalogue_(std::make_unique<store::Catalogue>(db)) {
    watcher_ = rs_->watchWrites([this](store::RecordWrite w, std::int64_t rowid) {
        watchWrite(static_cast<int>(w), rowid);
    });
}

// Defaulted here and not in the header, because the unique_ptr members need the complete RecordSet
// and Catalogue types to delete them.
Session::~Session() = default;

// --- Undo: what a change does ---------------------------------------------------------

void Session::startRecording() {
    recording_ = std::make_unique<ChangeRecord>();
    recording_->table = rs_->table();
}

// The change stored: it becomes the one an undo takes back (a change that stored
// nothing leaves the one before).
void Session::keepRecording() {
    if (recording_ && !recording_->empty())
        last_ = std::move(recording_);
    recording_.reset();
}

void Session::watchWrite(int write, std::int64_t rowid) {
    if (!recording_)
        return;
    ChangeRecord& r = *recording_;
    const auto kind = static_cast<store::RecordWrite>(write);
    const auto added = std::find(r.added.begin(), r.added.end(), rowid);
    switch (kind) {
    case store::RecordWrite::Insert:
        r.added.push_back(rowid);
        return;
    case store::RecordWrite::Update:
    case store::RecordWrite::Delete:
        if (added != r.added.end()) {
            // A run this change added: an undo takes it away whatever became of it.
            if (kind == store::RecordWrite::Delete)
                r.added.erase(added);
            return;
        }
        if (!r.imaged(rowid)) {
            // The first write to a run in this change: as it was before the change.
            if (auto image = store::readRecordImage(db_, r.table, rowid)) {
                r.before.push_back(std::move(*image));
                if (kind == store::RecordWrite::Update && carryingConstants_)
                    r.carriers.push_back(rowid);
            }
        } else if (kind == store::RecordWrite::Update && !carryingConstants_) {
            std::erase(r.carriers, rowid); // changed by the racer too
        }
        if (kind == store::RecordWrite::Delete) {
            r.deleted.push_back(rowid);
            std::erase(r.carriers, rowid);
        }
        return;
    }
}

namespace {

std::optional<int> runOf(const store::RecordImage& image) {
    for (std::size_t k = 0; k < image.columns.size(); ++k) {
        if (image.columns[k] != "run")
            continue;
        const store::StoredCell& c = image.cells[k];
        if (c.kind == store::StoredCell::Kind::Integer)
            return static_cast<int>(c.integer);
        if (c.kind == store::StoredCell::Kind::Real && std::floor(c.real) == c.real)
            return static_cast<int>(c.real);
        if (c.kind == store::StoredCell::Kind::Text) {
            bool ok = false;
            const int n = QString::fromStdString(c.bytes).toInt(&ok);
            if (ok)
                return n;
        }
    }
    return std::nullopt;
}

QString runList(const std::vector<int>& runs) {
    QStringList texts;
    for (int n : runs)
        texts << QString::number(n);
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

std::optional<Session::LastChange> Session::lastChange() const {
    if (!last_)
        return std::nullopt;
    LastChange c;
    const bool onlyDeleted =
        !last_->deleted.empty() && last_->added.empty() &&
        std::all_of(last_->before.begin(), last_->before.end(), [&](const store::RecordImage& r) {
            return std::find(last_->deleted.begin(), last_->deleted.end(), r.rowid) !=
                       last_->deleted.end() ||
                   std::find(last_->carriers.begin(), last_->carriers.end(), r.rowid) !=
                       last_->carriers.end();
        });
    c.kind = !last_->added.empty() ? LastChange::Kind::Added
             : onlyDeleted         ? LastChange::Kind::Deleted
                                   : LastChange::Kind::Saved;
    for (const auto& image : last_->before) {
        if (std::find(last_->carriers.begin(), last_->carriers.end(), image.rowid) !=
            last_->carriers.end())
            continue;
        if (const auto n = runOf(image))
            c.runs.push_back(*n);
    }
    for (const std::int64_t id : last_->added) {
        if (const auto image = store::readRecordImage(db_, last_->table, id))
            if (const auto n = runOf(*image))
                c.runs.push_back(*n);
    }
    std::sort(c.runs.begin(), c.runs.end());
    c.runs.erase(std::unique(c.runs.begin(), c.runs.end()), c.runs.end());
    return c;
}

QString Session::undoQuestion() const {
    const auto c = lastChange();
    if (!c)
        return {};
    const QString runs = runList(c->runs);
    const QString noun = c->runs.size() == 1 ? QStringLiteral("run") : QStringLiteral("runs");
    if (c->kind == LastChange::Kind::Deleted)
        return QStringLiteral("Undo the deletion of %1 %2?").arg(noun, runs);
    return QStringLiteral("Undo the Save of %1 %2?").arg(noun, runs);
}

bool Session::canUndo() const {
    return mode_ == Mode::View && last_ && last_->table == rs_->table();
}

bool Session::undoLastChange() {
    if (!canUndo())
        return false;
    const Place at = place();
    rs_->dropPending();
    store::putBackRecords(db_, last_->table, last_->before, last_->added);
    // Those showing the runs read them again.
    const auto undone = std::move(last_);
    for (const auto& image : undone->before)
        rs_->announceWrite(store::RecordWrite::Update, image.rowid);
    for (const std::int64_t id : undone->added)
        rs_->announceWrite(store::RecordWrite::Delete, id);
    rs_->setReadOnly(true);
    rs_->reload();
    rs_->moveLast();
    rs_->moveFirst();
    returnTo(at);
    return true;
}

// --- Run databases ----------------------------------------------------------------

int Session::bindRunDatabase(const QString& name) {
    const auto binding = store::Catalogue::bind(*rs_, name.toStdString());
    runDatabase_ = name;
    // Another run database (or the file restored): the last change is not undone here.
    last_.reset();
    recording_.reset();
    tsRatio_ = binding.tscalcd;
    predExponent_ = binding.predcalcd;
    return binding.recordCount;
}

void Session::setTuningConstants(float tscalcd, float predcalcd) {
    tsRatio_ = tscalcd;
    predExponent_ = predcalcd;
}

// --- Mode ---------------------------------------------------------------------------

void Session::setMode(Mode mode) {
    mode_ = mode;
    changed_ = false; // every mode starts with nothing of its own to lose
    changedSinceStored_ = false;
    // Entering QUERY (again) starts from a blank sheet; leaving it ends the browsing.
    browsing_ = false;
}

bool Session::showsRun() const {
    return rs_->hasCurrent() && (mode_ != Mode::Query || browsing_);
}

// --- The run shown --------------------------------------------------------------------

std::optional<int> Session::storedRunNumber() const {
    if (!rs_->hasCurrent() || rs_->isNewPending())
        return std::nullopt;
    const auto v = rs_->storedValue("run");
    if (!v)
        return std::nullopt;
    bool ok = false;
    const int n = QString::fromStdString(*v).toInt(&ok);
    // Text that is no whole number, such as "12.0", gives none, and returnTo then goes by
    // position.
    return ok ? std::optional<int>(n) : std::nullopt;
}

Session::Place Session::place() const {
    return {storedRunNumber(), rs_->position()};
}

void Session::returnTo(const Place& place) {
    if (place.run && rs_->findFirstRun(*place.run))
        return;
    if (place.position < 0 || place.position >= rs_->recordCount()) {
        rs_->moveLast();
        return;
    }
    rs_->moveTo(place.position);
}

int Session::lastRunNumber() const {
    // Reads the value with any pending change, unlike storedRunNumber, which reads the stored one.
    if (const auto shown = calc::readStrict(rs_->value("run").value_or(std::string()))) {
        if (const auto n = calc::roundToInt16(*shown))
            return *n;
    }
    // Never a failed reading: the largest number any run holds.
    const auto largest = db_.largestRunNumber(rs_->table());
    if (!largest)
        return 0;
    // Capped before the 16-bit conversion: 40000 has no 16-bit form and would otherwise end as 0,
    // so numbering would start again at 1. With the cap, beginNewRun refuses instead.
    if (*largest >= kHighestRun)
        return kHighestRun;
    return calc::roundToInt16(*largest).value_or(0);
}

bool Session::takesValues() const {
    return !rs_->isReadOnly() && rs_->hasCurrent();
}

void Session::setValue(std::string_view field, std::optional<std::string> text) {
    if (takesValues()) {
        rs_->setValue(field, std::move(text));
        changed_ = true;
        changedSinceStored_ = true;
    }
}

std::optional<std::string> Session::value(std::string_view field) const {
    return rs_->value(field);
}

void Session::step(store::Step to) {
    rs_->step(to);
}

// --- VIEW ---------------------------------------------------------------------------

void Session::reopenAt(const Place& place) {
    rs_->setReadOnly(true);
    rs_->reload();
    returnTo(place);
}

void Session::toLastRun() {
    rs_->dropPending();
    rs_->setReadOnly(true);
    rs_->reload();
    rs_->moveLast();
}

// --- EDIT ---------------------------------------------------------------------------

void Session::enterEdit() {
    setMode(Mode::Edit);
    const Place at = place();
    rs_->setReadOnly(false);
    rs_->reload();
    returnTo(at);
    rs_->beginTransaction();
    startRecording();
}

Session::Place Session::saveEdit() {
    const Place at = place();
    if (rs_->hasPending())
        rs_->update();
    rs_->commit();
    keepRecording();
    setMode(Mode::View);
    return at;
}

void Session::afterSave(const Place& place) {
    rs_->setReadOnly(true);
    rs_->reload();
    // To the last record and back, so that the count is complete.
    rs_->moveLast();
    rs_->moveFirst();
    returnTo(place);
}

void Session::rollbackEdit() {
    setMode(Mode::View);
    recording_.reset();
    rs_->dropPending();
    rs_->rollback();
}

void Session::abandonEdit() {
    try {
        rs_->dropPending();
        if (db_.inTransaction())
            rs_->rollback();
    } catch (const store::Error&) {
    }
    recording_.reset();
    setMode(Mode::View);
}

bool Session::canDeleteRecord() const {
    return mode_ == Mode::Edit && rs_->hasCurrent();
}

bool Session::isOnlyRun() const {
    return rs_->recordCount() <= 1;
}

void Session::deleteRecord() {
    const auto ts = rs_->singleValue("tscalcd");
    const auto pred = rs_->singleValue("predcalcd");
    rs_->dropPending();
    rs_->deleteCurrent();
    changed_ = true;
    rs_->movePrevious();
    if (rs_->bof()) {
        // The first record went: the record now first takes over the constants.
        rs_->moveNext();
        if (rs_->hasCurrent()) {
            rs_->setSingleValue("tscalcd", ts);
            rs_->setSingleValue("predcalcd", pred);
            carryingConstants_ = true;
            try {
                rs_->update();
            } catch (...) {
                carryingConstants_ = false;
                throw;
            }
            carryingConstants_ = false;
        }
    }
}

// --- ADD ----------------------------------------------------------------------------

void Session::enterAdd() {
    setMode(Mode::Add);
    rs_->setReadOnly(false);
    rs_->reload();
    rs_->moveLast();
}

bool Session::beginNewRun(int lastRun) {
    newRunStored_ = false;
    changed_ = false; // its number, TS ratio and date are the sheet's, not typed
    changedSinceStored_ = false;
    if (lastRun >= kHighestRun)
        return false;
    startRecording();
    rs_->addNew();
    rs_->setValue("run", std::to_string(lastRun + 1));
    rs_->setValue("tsratio", sevenDigit(tsRatio_).toStdString());
    const QDate day = today_ ? today_() : QDate();
    if (day.isValid())
        rs_->setValue("racedate", day.toString(Qt::ISODate).toStdString());
    return true;
}

void Session::saveAdd() {
    if (rs_->hasPending())
        rs_->update();
    changedSinceStored_ = false;
    newRunStored_ = false;
    keepRecording();
    rs_->moveLast();
}

void Session::quitAdd() {
    setMode(Mode::View);
    recording_.reset();
    rs_->dropPending();
    if (newRunStored_) {
        // A baseline copy stored the new run early; it goes with the rest of it.
        rs_->moveLast();
        if (rs_->hasCurrent())
            rs_->deleteCurrent();
        newRunStored_ = false;
    }
}

// --- Baseline -----------------------------------------------------------------------

std::optional<Session::Baseline> Session::refusalOf(const store::RecordSet& source) const {
    const std::string run = source.value("run").value_or(std::string());
    static constexpr std::pair<const char*, const char*> kFigures[] = {
        {"hcf", "HCF"}, {"quarter", "1/4 ET"}, {"tsused", "TS setting Used"}};
    for (const auto& [field, caption] : kFigures) {
        const auto refusal =
            calc::baselineRefusal(run, caption, source.value(field).value_or(std::string()));
        if (refusal)
            return Baseline{{}, {}, {}, QString::fromStdString(*refusal)};
    }
    return std::nullopt;
}

Session::Baseline Session::peekBaseline(std::int64_t rowid) const {
    store::RecordSet source(db_);
    source.setSource(rs_->table());
    source.setReadOnly(true);
    source.reload();
    const auto& ids = source.recordIds();
    source.moveFirst();
    for (std::size_t i = 0; i < ids.size() && ids[i] != rowid; ++i)
        source.moveNext();
    if (auto refused = refusalOf(source))
        return *refused;
    return baselineOf(source);
}

std::optional<Session::Baseline> Session::previousRunBaseline() {
    if (mode_ != Mode::Add && mode_ != Mode::Edit)
        return std::nullopt;
    // The source is checked before anything is stored or the cursor moves: a run that
    // cannot be a baseline leaves everything as it was.
    {
        const auto& ids = rs_->recordIds();
        std::optional<std::int64_t> source;
        if (mode_ == Mode::Add) {
            // The last run stored before the new one: the last of all while the new
            // run is pending, the one before it once a copy stored it.
            const std::size_t before = rs_->isNewPending() ? 0 : 1;
            if (ids.size() > before)
                source = ids[ids.size() - 1 - before];
        } else if (const int at = rs_->position(); at >= 1 && std::size_t(at) <= ids.size()) {
            source = ids[std::size_t(at) - 1];
        }
        if (source) {
            const Baseline peeked = peekBaseline(*source);
            if (!peeked.refusal.isEmpty())
                return peeked;
        }
    }
    if (mode_ == Mode::Add) {
        // The new run is stored first, with everything typed so far and its flags; it
        // stays the run being entered.
        if (rs_->isNewPending()) {
            rs_->update();
            newRunStored_ = true;
        }
        rs_->moveLast(); // stores what was handed over to a run stored early
        changedSinceStored_ = false;
    }
    rs_->movePrevious();
    if (rs_->bof()) {
        // No run before this one.
        rs_->moveNext();
        return Baseline{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), {}};
    }
    const Baseline b = baselineOf(*rs_);
    rs_->moveNext();
    return b;
}

std::optional<Session::Baseline> Session::lookupRun(std::optional<int> wanted,
                                                    std::optional<int> current) {
    if (mode_ != Mode::Add && mode_ != Mode::Edit)
        return std::nullopt;
    if (wanted) {
        // A run that cannot be a baseline is refused before the new run is stored.
        store::RecordSet source(db_);
        source.setSource(rs_->table());
        source.setReadOnly(true);
        source.reload();
        const bool found = source.findFirstRun(*wanted);
        if (found)
            if (auto refused = refusalOf(source))
                return refused;
        // The run on the sheet itself: the copy reads it as stored below, with what was
        // typed into it since, which the file does not hold yet (a new run not at all).
        const auto rowidAt = [](const store::RecordSet& set) -> std::int64_t {
            const int at = set.position();
            return at >= 0 && std::size_t(at) < set.recordIds().size()
                       ? set.recordIds()[std::size_t(at)]
                       : -1;
        };
        const bool itself = found ? !rs_->isNewPending() && rowidAt(source) == rowidAt(*rs_)
                                  : rs_->isNewPending() && *wanted == current;
        if (itself)
            if (auto refused = refusalOf(*rs_))
                return refused;
    }
    if (mode_ == Mode::Add && rs_->isNewPending()) {
        rs_->update();
        newRunStored_ = true;
    }
    rs_->reload(); // stores what is pending first
    if (mode_ == Mode::Add)
        changedSinceStored_ = false;
    if (!wanted || !rs_->findFirstRun(*wanted))
        return std::nullopt;
    const Baseline b = baselineOf(*rs_);
    returnToRunNumber(current);
    return b;
}

void Session::returnToRunNumber(std::optional<int> current) {
    if (current)
        rs_->findFirstRun(*current);
}

// --- Unsaved work -------------------------------------------------------------------

bool Session::holdsUnsavedWork() const {
    return (mode_ == Mode::Edit || mode_ == Mode::Add) && (changed_ || newRunStored_);
}

bool Session::exitWouldDropWork() const {
    if (mode_ == Mode::Add)
        return changedSinceStored_;
    return holdsUnsavedWork();
}

// --- QUERY --------------------------------------------------------------------------

void Session::blankQuery() {
    setMode(Mode::Query);
    rs_->setEmptySelection(runDatabase_.toStdString());
    rs_->setReadOnly(true);
    rs_->reload();
}

int Session::startQuery(const std::vector<store::PrefixCondition>& conditions) {
    rs_->setSelection(runDatabase_.toStdString(), conditions);
    rs_->setReadOnly(true);
    rs_->reload();
    const int found = rs_->recordCount();
    if (found > 0) {
        // To the last record and back, so that the count is complete.
        rs_->moveLast();
        rs_->moveFirst();
        // Set only when runs were found; it makes showsRun true in QUERY.
        browsing_ = true;
    }
    return found;
}

void Session::returnToDatabase(std::optional<int> shownRun) {
    setMode(Mode::View);
    // Replaces the query's selection with the whole run database before the reload.
    rs_->setSource(runDatabase_.toStdString());
    rs_->setReadOnly(true);
    rs_->reload();
    rs_->moveLast();
    if (shownRun) {
        rs_->moveFirst();
        rs_->findFirstRun(*shownRun);
    }
}

// --- Exit ---------------------------------------------------------------------------

void Session::close() {
    try {
        // Pending values go first, then an open transaction is rolled back, then the set is
        // closed. A store error skips the remaining steps and is swallowed, so it does not stop
        // the exit.
        rs_->dropPending();
        if (db_.inTransaction())
            rs_->rollback();
        rs_->close();
    } catch (const store::Error&) {
    }
}

} // namespace sheet
