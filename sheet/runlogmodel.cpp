/*
 * Presents a record set as a table whose rows are a sorted, filtered list of rowids (shown_) over
 * the set's own list (ids_). Cell texts are read when a row is asked for and kept in a cache,
 * while sorting and filtering work from keys held per rowid, so they need no row texts. Writes and
 * rollbacks reported by the set and the file queue one sync(), which either restarts the model or
 * removes, adds and moves single rows. Row changes depend on position_ and the keys being up to
 * date first, because before() and passes() decide from them alone.
 */
#include "sheet/runlogmodel.h"

#include <QDate>
#include <QMetaObject>

#include <algorithm>
#include <unordered_set>

#include "calc/numbers.h"
#include "store/database.h"
#include "store/recordtexts.h"

namespace sheet {

namespace {

// The fields read for a row, in column order (the miss has none of its own).
std::vector<std::string> rowFields() {
    std::vector<std::string> f;
    for (const auto& c : kLogColumns)
        if (c.field)
            f.emplace_back(c.field);
    return f;
}

// The index of a column's field among rowFields(); -1 for the miss.
int fieldIndexOf(int column) {
    // Counts the columns with a field that come before this one. The miss at column 14 has none,
    // so the comments at column 15 are at index 14 of the fields read.
    int k = 0;
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c) {
        if (c == column)
            return kLogColumns[static_cast<std::size_t>(c)].field ? k : -1;
        if (kLogColumns[static_cast<std::size_t>(c)].field)
            ++k;
    }
    return -1;
}

int columnOf(const char* field) {
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c)
        if (const char* f = kLogColumns[static_cast<std::size_t>(c)].field;
            f && std::string_view(f) == field)
            return c;
    return -1;
}

QString qs(const std::optional<std::string>& t) {
    return t ? QString::fromStdString(*t) : QString();
}

// Too many rows kept as texts are let go: the table reads the ones in view again.
constexpr std::size_t kCacheLimit = 4096;

} // namespace

QString missText(const std::optional<std::string>& quarter,
                 const std::optional<std::string>& predet) {
    if (!quarter || !predet)
        return {};
    const auto q = calc::readStrict(*quarter);
    const auto p = calc::readStrict(*predet);
    if (!q || !p)
        return {};
    // Positive when the run was slower than predicted: a quarter of 10.52 against a predicted
    // 10.50 is a miss of 0.02.
    return qs(calc::fourDecimalText(*q - *p));
}

bool RunLogModel::Source::operator==(const Source& o) const {
    // Conditions are compared in order, so the same conditions listed differently count as another
    // source and lead to a restart.
    if (table != o.table || none != o.none || conditions.size() != o.conditions.size())
        return false;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const auto& a = conditions[i];
        const auto& b = o.conditions[i];
        if (a.field != b.field || a.prefix != b.prefix || a.kind != b.kind)
            return false;
    }
    return true;
}

RunLogModel::RunLogModel(store::RecordSet& set, const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), set_(set), locale_(locale), file_(set.database()),
      setAlive_(set.lifetime()) {
    watcher_ = set_.watchWrites([this](store::RecordWrite w, std::int64_t id) { written(w, id); });
    // A rollback can undo texts already cached while leaving the rowids as they were, which
    // comparing the lists would not show. The flag makes the next sync() restart instead.
    rollbackListener_ = file_.onRollback([this] {
        rolledBack_ = true;
        queueSync();
    });
    restart();
}

RunLogModel::~RunLogModel() {
    // The file outlives every window; a window over the sheet's set may go after the
    // set (as a child of the sheet).
    file_.removeRollbackListener(rollbackListener_);
    if (!setAlive_.expired())
        set_.unwatchWrites(watcher_);
}

int RunLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int RunLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kLogColumns.size());
}

QVariant RunLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Roles other than these two never get here, so asking for alignment or colour does not
        // read a record.
        const QString t = text(index.row(), index.column());
        if (role == Qt::ToolTipRole)
            return index.column() == kCommentsColumn && !t.isEmpty() ? QVariant(t) : QVariant();
        // One line in the table; the tooltip holds the whole comment.
        return index.column() == kCommentsColumn
                   ? QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '))
                   : t;
    }
    if (role == Qt::TextAlignmentRole && index.column() != kCommentsColumn &&
        index.column() != columnOf("lane"))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RunLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return QString::fromLatin1(kLogColumns[static_cast<std::size_t>(section)].header);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString RunLogModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rowTexts(shown_[static_cast<std::size_t>(row)])[column];
}

std::int64_t RunLogModel::rowidAt(int row) const {
    return row >= 0 && row < rowCount() ? shown_[static_cast<std::size_t>(row)] : 0;
}

int RunLogModel::positionAt(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    const auto it = position_.find(shown_[static_cast<std::size_t>(row)]);
    return it == position_.end() ? -1 : it->second;
}

int RunLogModel::rowOfPosition(int position) const {
    if (position < 0 || position >= static_cast<int>(ids_.size()))
        return -1;
    // Searches the rows one by one, since their order depends on the sort; a record hidden by the
    // filter gives -1.
    const auto at =
        std::find(shown_.begin(), shown_.end(), ids_[static_cast<std::size_t>(position)]);
    return at == shown_.end() ? -1 : static_cast<int>(at - shown_.begin());
}

// --- Reading ----------------------------------------------------------------------------

const QStringList& RunLogModel::rowTexts(std::int64_t id) const {
    if (const auto it = cache_.find(id); it != cache_.end())
        return it->second;
    // Clearing also ends any reference returned earlier, so a caller must not keep a row's texts
    // across another call.
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    QStringList row;
    std::optional<store::RecordTexts::Texts> t;
    if (reader_) {
        t = reader_->read(id);
        ++recordsRead_;
    }
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c) {
        const int k = fieldIndexOf(c);
        // With no reader, or no record for this rowid, the row becomes blank cells. It is cached
        // like any other, so it stays blank until its entry is dropped.
        if (!t) {
            row << QString();
            continue;
        }
        // Has to come before the general case: k is -1 here and must not be used as an index.
        if (c == kMissColumn) {
            row << missText((*t)[static_cast<std::size_t>(fieldIndexOf(columnOf("quarter")))],
                            (*t)[static_cast<std::size_t>(fieldIndexOf(columnOf("predet")))]);
            continue;
        }
        QString v = qs((*t)[static_cast<std::size_t>(k)]);
        if (c == columnOf("racedate")) {
            // A stored text that is not an ISO date is shown as it stands.
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (d.isValid())
                v = locale_.toString(d, QLocale::ShortFormat);
        }
        row << v;
    }
    return cache_.emplace(id, std::move(row)).first->second;
}

RunLogModel::Source RunLogModel::currentSource() const {
    if (!set_.isBound())
        return {};
    return {set_.table(), set_.selection(), set_.isEmptySelection()};
}

void RunLogModel::indexPositions() {
    position_.clear();
    position_.reserve(ids_.size());
    for (std::size_t i = 0; i < ids_.size(); ++i)
        position_.emplace(ids_[i], static_cast<int>(i));
}

// The steps depend on each other: readKeys() skips rowids that position_ does not hold, and
// rebuildShown() needs the keys. shownDates_ is kept, since it depends on the date text and the
// locale and not on the source.
void RunLogModel::restart() {
    beginResetModel();
    source_ = currentSource();
    reader_.reset();
    if (set_.isBound() && !source_.table.empty())
        reader_ = std::make_unique<store::RecordTexts>(set_.database(), source_.table, rowFields());
    ids_ = set_.isBound() ? set_.recordIds() : std::vector<std::int64_t>{};
    indexPositions();
    cache_.clear();
    dirty_.clear();
    sortKeys_.clear();
    filterKeys_.clear();
    readKeys(sortColumn_ >= 0, !filter_.isEmpty());
    rebuildShown();
    endResetModel();
}

// Keys for every record of the set in one pass over the fields they need.
void RunLogModel::readKeys(bool sortKeys, bool filterKeys) {
    if (!reader_ || (!sortKeys && !filterKeys))
        return;
    std::vector<std::string> fields;
    if (sortKeys) {
        if (sortColumn_ == kMissColumn) {
            fields = {"quarter", "predet"};
        } else {
            fields = {kLogColumns[static_cast<std::size_t>(sortColumn_)].field};
        }
    }
    // The filter's four fields follow the sort's. Sorting by the miss takes two, so the run is
    // then at t[2] and the comments at t[5]; with no sort fields they are at t[0] and t[3].
    const std::size_t filterAt = fields.size();
    if (filterKeys)
        for (const char* f : {"run", "racedate", "lane", "comments"})
            fields.emplace_back(f);
    store::RecordTexts pass(set_.database(), source_.table, fields);
    ++passes_;
    if (sortKeys)
        sortKeys_.reserve(ids_.size());
    if (filterKeys)
        filterKeys_.reserve(ids_.size());
    for (auto& [id, t] : pass.readAll()) {
        // The pass goes over the table, which can hold records that the set's selection leaves
        // out.
        if (!position_.contains(id))
            continue;
        if (sortKeys)
            sortKeys_[id] =
                sortColumn_ == kMissColumn ? keyOf(missText(t[0], t[1])) : keyOf(qs(t[0]));
        if (filterKeys)
            filterKeys_[id] = filterKeyOf(
                t[filterAt].value_or(std::string()), t[filterAt + 1].value_or(std::string()),
                t[filterAt + 2].value_or(std::string()), t[filterAt + 3].value_or(std::string()));
    }
    // Records the pass did not return get a default key of rank 2, so they sort as empty.
    if (sortKeys)
        for (const auto id : ids_)
            sortKeys_.try_emplace(id);
}

// "12.5" gives rank 0 with its number, "abc" gives rank 1 with its text, and an empty cell keeps
// rank 2.
RunLogModel::SortKey RunLogModel::keyOf(const QString& text) {
    SortKey k;
    if (text.isEmpty())
        return k;
    if (const auto n = calc::readStrict(text.toStdString())) {
        k.rank = 0;
        k.number = *n;
    } else {
        k.rank = 1;
        k.text = text;
    }
    return k;
}

std::string RunLogModel::filterKeyOf(std::string_view run, std::string_view isoDate,
                                     std::string_view lane, std::string_view comments) const {
    // A season has few days and many runs on each: each day is written once.
    std::string_view shownDate;
    // A date that cannot be parsed is remembered with an empty shown form, so it is not parsed
    // again; its stored text still goes into the key.
    if (!isoDate.empty()) {
        auto it = shownDates_.find(std::string(isoDate));
        if (it == shownDates_.end()) {
            const QDate d = QDate::fromString(
                QString::fromUtf8(isoDate.data(), qsizetype(isoDate.size())), Qt::ISODate);
            it = shownDates_
                     .emplace(std::string(isoDate),
                              d.isValid() ? locale_.toString(d, QLocale::ShortFormat).toStdString()
                                          : std::string())
                     .first;
        }
        shownDate = it->second;
    }
    const char gap = '\x1f'; // no racer types it
    std::string key;
    key.reserve(run.size() + isoDate.size() + shownDate.size() + lane.size() + comments.size() + 4);
    // Both forms of the date go in, so either can be typed as a filter. The gaps keep a match from
    // running across two fields: without them run 12 on 2024-05-01 would be found by "122024".
    key.append(run).append(1, gap).append(isoDate).append(1, gap).append(shownDate);
    key.append(1, gap).append(lane).append(1, gap).append(comments);
    return folded(std::move(key));
}

// Letter case folded away: plain ASCII in place (most runs' texts), anything else as
// Qt folds it.
std::string RunLogModel::folded(std::string text) {
    bool ascii = true;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Letters lowered before this point do no harm, since the Qt folding below runs over the
        // whole text and leaves them as they are.
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= 'A' && u <= 'Z')
            c = static_cast<char>(u - 'A' + 'a');
    }
    if (ascii)
        return text;
    return QString::fromStdString(text).toCaseFolded().toStdString();
}

// The keys of one record from its row texts (a record stored or changed).
void RunLogModel::keysOf(std::int64_t id) {
    if (sortColumn_ < 0 && filter_.isEmpty())
        return;
    // Reads through the cache, so a caller must first erase the entry of a changed record or the
    // keys come from its old texts.
    const QStringList& t = rowTexts(id);
    if (sortColumn_ >= 0) {
        // The date sorts by its stored form, which orders as the days do.
        if (sortColumn_ == columnOf("racedate") && reader_) {
            store::RecordTexts one(set_.database(), source_.table, {"racedate"});
            const auto iso = one.read(id);
            sortKeys_[id] = keyOf(iso ? qs((*iso)[0]) : QString());
        } else {
            sortKeys_[id] = keyOf(t[sortColumn_]);
        }
    }
    if (!filter_.isEmpty()) {
        QString iso;
        // The cached row holds the date in the locale's form; the key needs the stored form as
        // well, so it is read separately.
        if (reader_) {
            store::RecordTexts one(set_.database(), source_.table, {"racedate"});
            if (const auto r = one.read(id))
                iso = qs((*r)[0]);
        }
        filterKeys_[id] =
            filterKeyOf(t[0].toStdString(), iso.toStdString(), t[columnOf("lane")].toStdString(),
                        t[kCommentsColumn].toStdString());
    }
}

// --- Order and filter -------------------------------------------------------------------

bool RunLogModel::passes(std::int64_t id) const {
    if (filter_.isEmpty())
        return true;
    // While a filter is set, a record without a key is hidden, so keysOf() must run for a new
    // record before this is asked.
    const auto it = filterKeys_.find(id);
    return it != filterKeys_.end() && it->second.find(foldedFilter_) != std::string::npos;
}

// Distinct records of the set never tie, because equal keys fall back to their positions. That
// gives std::sort and the binary search one definite order, and keeps equal cells in stored order
// when descending too.
bool RunLogModel::before(std::int64_t a, std::int64_t b) const {
    const auto pa = position_.find(a);
    const auto pb = position_.find(b);
    const int ia = pa == position_.end() ? -1 : pa->second;
    const int ib = pb == position_.end() ? -1 : pb->second;
    if (sortColumn_ >= 0) {
        static const SortKey none;
        const auto ka = sortKeys_.find(a);
        const auto kb = sortKeys_.find(b);
        const SortKey& x = ka == sortKeys_.end() ? none : ka->second;
        const SortKey& y = kb == sortKeys_.end() ? none : kb->second;
        if (x.rank != y.rank) {
            // Empty cells stay last either way.
            if (x.rank == 2 || y.rank == 2)
                return y.rank == 2;
            // Descending puts texts ahead of numbers: "abc", 12, 9, then the empty cells.
            return sortOrder_ == Qt::AscendingOrder ? x.rank < y.rank : x.rank > y.rank;
        }
        if (x.rank == 0 && x.number != y.number)
            return sortOrder_ == Qt::AscendingOrder ? x.number < y.number : x.number > y.number;
        if (x.rank == 1) {
            const int c = x.text.compare(y.text, Qt::CaseInsensitive);
            if (c != 0)
                return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
        }
    }
    return ia < ib;
}

void RunLogModel::rebuildShown() {
    shown_.clear();
    shown_.reserve(ids_.size());
    for (const auto id : ids_)
        if (passes(id))
            shown_.push_back(id);
    if (sortColumn_ >= 0)
        std::sort(shown_.begin(), shown_.end(),
                  [this](std::int64_t a, std::int64_t b) { return before(a, b); });
}

// A binary search, so shown_ must already be sorted by before() with the current keys and
// positions, and must not contain this id.
int RunLogModel::insertPlace(std::int64_t id) const {
    return static_cast<int>(
        std::lower_bound(shown_.begin(), shown_.end(), id,
                         [this](std::int64_t a, std::int64_t b) { return before(a, b); }) -
        shown_.begin());
}

void RunLogModel::sort(int column, Qt::SortOrder order) {
    if (column >= columnCount())
        return;
    beginResetModel();
    // Reversing the order of the same column reuses its keys and reads nothing.
    const bool newKeys = column != sortColumn_;
    sortColumn_ = column;
    sortOrder_ = order;
    if (newKeys) {
        sortKeys_.clear();
        readKeys(column >= 0, false);
    }
    rebuildShown();
    endResetModel();
}

void RunLogModel::setFilterText(const QString& text) {
    if (text == filter_)
        return;
    beginResetModel();
    filter_ = text;
    foldedFilter_ = folded(text.toStdString());
    // The keys are read when a filter is first set; further typing searches the keys in memory.
    if (!filter_.isEmpty() && filterKeys_.empty() && !ids_.empty())
        readKeys(false, true);
    // keysOf() stops updating these keys once no filter is set, so they are dropped rather than
    // left to go stale.
    if (filter_.isEmpty())
        filterKeys_.clear();
    rebuildShown();
    endResetModel();
}

// --- Following the set ------------------------------------------------------------------

void RunLogModel::written(store::RecordWrite write, std::int64_t id) {
    // An update is told before it is written: its texts are read once it has been.
    if (write != store::RecordWrite::Insert)
        dirty_.insert(id);
    // An insert needs no mark, as sync() finds the new rowid by comparing the lists. A deleted one
    // is marked but dropped again there.
    queueSync();
}

void RunLogModel::queueSync() {
    if (syncQueued_)
        return;
    // Many writes in a row lead to one sync() from the event loop. The model is the context
    // object, so a call still pending when it is destroyed is not run.
    syncQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { sync(); }, Qt::QueuedConnection);
}

void RunLogModel::sync(bool changedAll) {
    // Cleared first, so a write reported while this runs can queue another sync.
    syncQueued_ = false;
    changedAll = changedAll || rolledBack_;
    rolledBack_ = false;
    if (changedAll || !(currentSource() == source_)) {
        restart();
        return;
    }
    const std::vector<std::int64_t>& now = set_.recordIds();
    if (now == ids_ && dirty_.empty())
        return; // the navigator moved, or the same records were read again
    const std::unordered_set<std::int64_t> present(now.begin(), now.end());
    // Gone.
    for (std::size_t r = shown_.size(); r-- > 0;) {
        if (present.contains(shown_[r]))
            continue;
        // Rows are visited from the last to the first, so an erase shifts only rows already
        // checked. Qt needs the begin call before the list changes and the end call after it.
        beginRemoveRows({}, static_cast<int>(r), static_cast<int>(r));
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(r));
        endRemoveRows();
    }
    // Collected against the old position_, so this has to come before indexPositions() below.
    std::vector<std::int64_t> added;
    for (const auto id : now)
        if (!position_.contains(id))
            added.push_back(id);
    for (const auto id : ids_)
        if (!present.contains(id)) {
            cache_.erase(id);
            sortKeys_.erase(id);
            filterKeys_.erase(id);
            dirty_.erase(id);
        }
    // Positions must be current before any row is placed, because before() settles ties with them.
    ids_ = now;
    indexPositions();
    // New: read one by one, each put in its place.
    for (const auto id : added) {
        // A new record is read here in its latest state, so a change noted since its insert needs
        // no second pass.
        dirty_.erase(id);
        cache_.erase(id);
        keysOf(id);
        // Its keys are kept even when the row is hidden, so a later filter text can show it
        // without reading it again.
        if (!passes(id))
            continue;
        const int at = insertPlace(id);
        beginInsertRows({}, at, at);
        shown_.insert(shown_.begin() + at, id);
        endInsertRows();
    }
    // Changed: read again, and moved where the order or the filter wants them.
    const auto dirty = std::move(dirty_);
    // A moved-from set has no guaranteed content, so it is emptied explicitly and marks made from
    // here on belong to the next sync.
    dirty_.clear();
    for (const auto id : dirty) {
        if (!position_.contains(id))
            continue;
        // Keys are renewed one record at a time, just before its row is placed. Renewing them all
        // at once would leave several rows out of order and mislead the binary search in
        // insertPlace().
        cache_.erase(id);
        keysOf(id);
        const auto it = std::find(shown_.begin(), shown_.end(), id);
        int r = it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
        const bool keep = passes(id);
        if (r >= 0) {
            // Checking both neighbours is enough, as the other rows are in order. Among 9, 10 and
            // 11 ascending, a middle row changed to 10.5 stays, while one changed to 12 is taken
            // out and inserted last.
            const bool inPlace = keep &&
                                 (r == 0 || !before(id, shown_[static_cast<std::size_t>(r) - 1])) &&
                                 (r + 1 == static_cast<int>(shown_.size()) ||
                                  !before(shown_[static_cast<std::size_t>(r) + 1], id));
            if (inPlace) {
                // The whole row is announced, since the miss changes with two other columns.
                emit dataChanged(index(r, 0), index(r, columnCount() - 1));
                continue;
            }
            // The row leaves the list before a new place is sought, so its changed key cannot
            // disturb the search. If the filter no longer accepts it, the removal is all that
            // happens.
            beginRemoveRows({}, r, r);
            shown_.erase(shown_.begin() + r);
            endRemoveRows();
        }
        if (keep) {
            const int at = insertPlace(id);
            beginInsertRows({}, at, at);
            shown_.insert(shown_.begin() + at, id);
            endInsertRows();
        }
    }
}

} // namespace sheet
