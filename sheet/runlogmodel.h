// The run log's table: every run of the sheet's record set (the whole run database, or
// a query's result) as one row, in stored order, one column per log field, values as
// their texts. Only the rows in view are read, one record at a time; sorting and
// filtering read the one or four fields they need in one pass. It follows the set
// without reading it all again: runs stored, changed and deleted through the set are
// told to it as they are written, and sync() takes in what a reload brought.
#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/recordset.h"

namespace store {
class Database;
class RecordTexts;
} // namespace store

namespace sheet {

// A column of the log: the field it shows (none for the miss) and its header, the
// caption the sheet gives the field (shortened where the sheet's is a sentence).
struct LogColumn {
    const char* field;
    const char* header;
};
inline constexpr std::array<LogColumn, 16> kLogColumns{{
    {"run", "Run #"},
    {"racedate", "Date"},
    {"lane", "Lane"},
    {"pressuremb", "mbar"},
    {"tempf", "Deg F"},
    {"humidity", "% Rh"},
    {"relalt", "Relative Altitude (feet)"},
    {"hcf", "HCF"},
    {"predet", "Predicted ET"},
    {"tsused", "TS setting Used"},
    {"sixty", "60'"},
    {"sixsixty", "660'"},
    {"quarter", "1/4 ET"},
    {"quartermph", "1/4 MPH"},
    {nullptr, "Miss"},
    {"comments", "Comments"},
}};
inline constexpr int kMissColumn = 14;
inline constexpr int kCommentsColumn = 15;

// The miss of a run: 1/4 ET less predicted ET as 4-decimal text; empty when either is
// missing or not wholly a number (read strictly).
QString missText(const std::optional<std::string>& quarter,
                 const std::optional<std::string>& predet);

class RunLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Over `set`, which must outlive the model; dates are written in `locale`'s short form.
    explicit RunLogModel(store::RecordSet& set, const QLocale& locale = QLocale(),
                         QObject* parent = nullptr);
    ~RunLogModel() override;
    RunLogModel(const RunLogModel&) = delete;
    RunLogModel& operator=(const RunLogModel&) = delete;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Numbers as numbers (read strictly); texts that are not numbers after them, by
    // their text; empty ones last; ties in stored order. Column -1: stored order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Shows only the runs whose run number, date, lane or comments hold `text`
    // (letter case aside); empty shows every run.
    void setFilterText(const QString& text);
    const QString& filterText() const { return filter_; }

    // Takes in what the set holds now: another source (a run database bound, a
    // query, the whole run database again) starts afresh; on the same source, runs
    // added or gone are inserted or removed. Runs changed are known already (the set
    // tells the model of every write); `changedAll` marks every run changed (after a
    // rollback or a restore).
    void sync(bool changedAll = false);

    // The text of a cell (as data() gives it), the rowid and the set's position of a row.
    QString text(int row, int column) const;
    std::int64_t rowidAt(int row) const;
    int positionAt(int row) const;
    // The row that shows the record at `position` of the set; -1 when none does.
    int rowOfPosition(int position) const;
    // Records read one at a time so far, and whole passes over the table: what the
    // tests watch to see a change followed without a full re-read.
    int recordsRead() const { return recordsRead_; }
    int passes() const { return passes_; }

private:
    struct Source {
        std::string table;
        std::vector<store::PrefixCondition> conditions;
        bool none = false;
        bool operator==(const Source& o) const;
    };
    Source currentSource() const;
    struct SortKey {
        int rank = 2; // 0 number, 1 text, 2 empty
        double number = 0;
        QString text;
    };
    void restart();
    const QStringList& rowTexts(std::int64_t id) const;
    void written(store::RecordWrite write, std::int64_t id);
    void queueSync();
    // Keys of the sort column and of the filter, for every record of the set.
    void readKeys(bool sortKeys, bool filterKeys);
    void keysOf(std::int64_t id);
    static SortKey keyOf(const QString& text);
    std::string filterKeyOf(std::string_view run, std::string_view isoDate, std::string_view lane,
                            std::string_view comments) const;
    static std::string folded(std::string text);
    bool passes(std::int64_t id) const;
    bool before(std::int64_t a, std::int64_t b) const;
    void rebuildShown();
    int insertPlace(std::int64_t id) const;
    void indexPositions();

    store::RecordSet& set_;
    QLocale locale_;
    store::Database& file_; // whose rollbacks it follows; it outlives the set
    std::weak_ptr<const void> setAlive_;
    int watcher_ = 0;
    int rollbackListener_ = 0;
    Source source_;
    std::unique_ptr<store::RecordTexts> reader_;
    std::vector<std::int64_t> ids_;                  // the set's records in its order
    std::unordered_map<std::int64_t, int> position_; // rowid -> index in ids_
    std::vector<std::int64_t> shown_;                // the rows, sorted and filtered
    mutable std::unordered_map<std::int64_t, QStringList> cache_;
    mutable int recordsRead_ = 0;
    int passes_ = 0;

    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::unordered_map<std::int64_t, SortKey> sortKeys_;
    QString filter_;
    std::string foldedFilter_;
    mutable std::unordered_map<std::string, std::string> shownDates_; // stored date -> shown
    std::unordered_map<std::int64_t, std::string> filterKeys_;
    std::unordered_set<std::int64_t> dirty_; // changed since the last sync
    bool syncQueued_ = false;
    bool rolledBack_ = false;
};

} // namespace sheet
