#include "sheet/session.h"

#include <cmath>

#include "calc/baseline.h"
#include "calc/notanumber.h"
#include "calc/numbers.h"
#include "store/catalogue.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"

namespace sheet {

namespace {

QString sevenDigit(float v) {
    const auto t = calc::sevenDigitText(v);
    return t ? QString::fromStdString(*t) : QStringLiteral("0");
}

QString copied(const std::optional<std::string>& shown) {
    return QString::fromStdString(calc::copyBaselineText(shown.value_or(std::string())));
}

Session::Baseline baselineOf(const store::RecordSet& rs) {
    return {copied(rs.value("hcf")), copied(rs.value("quarter")), copied(rs.value("tsused")), {}};
}

} // namespace

Session::Session(store::Database& db, std::function<QDate()> today)
    : db_(db), today_(std::move(today)), rs_(std::make_unique<store::RecordSet>(db)),
      catalogue_(std::make_unique<store::Catalogue>(db)) {}

Session::~Session() = default;

// --- Run databases ----------------------------------------------------------------

int Session::bindRunDatabase(const QString& name) {
    const auto binding = store::Catalogue::bind(*rs_, name.toStdString());
    runDatabase_ = name;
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
    rs_->moveFirst();
    for (int i = 0; i < place.position; ++i)
        rs_->moveNext();
}

int Session::lastRunNumber() const {
    if (const auto shown = calc::readStrict(rs_->value("run").value_or(std::string()))) {
        if (const auto n = calc::roundToInt16(*shown))
            return *n;
    }
    // Never a failed reading: the largest number any run holds.
    const auto largest = db_.largestRunNumber(rs_->table());
    if (!largest)
        return 0;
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
}

Session::Place Session::saveEdit() {
    const Place at = place();
    if (rs_->hasPending())
        rs_->update();
    rs_->commit();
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
            rs_->update();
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
    rs_->moveLast();
}

void Session::quitAdd() {
    setMode(Mode::View);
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
        browsing_ = true;
    }
    return found;
}

void Session::returnToDatabase(std::optional<int> shownRun) {
    setMode(Mode::View);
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
        rs_->dropPending();
        if (db_.inTransaction())
            rs_->rollback();
        rs_->close();
    } catch (const store::Error&) {
    }
}

} // namespace sheet
