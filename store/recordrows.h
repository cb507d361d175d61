// The records of a record set by position, thousands at a time: the tuners import
// and fit whole sets through it. It reads and writes by position (0-based, in the
// set's order) without moving the set's cursor or touching its pending values. Each
// write is one atomic step: part of the open transaction when there is one, else a
// transaction of its own; a failed step leaves the file and the set as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class RecordSet;

// The SQL expression copyFrom stores a copied field's value with, given the source's
// column (quoted): the text the codec would read from it, an empty text as Null.
std::string copiedTextSql(const std::string& column);

class RecordRows {
public:
    // A view of `set`, which must outlive it; the set must be open (bound).
    explicit RecordRows(RecordSet& set);

    struct Row {
        std::int64_t id = 0; // ascends in stored order (the order records were added)
        std::vector<std::optional<std::string>> values; // as value() gives them, per field asked
    };
    // One stored record; throws when the position lies outside the set.
    Row rowAt(int position, const std::vector<std::string>& fields) const;
    // Every stored record of the set, in the set's order, read in one pass.
    std::vector<Row> rows(const std::vector<std::string>& fields) const;
    // The texts of `fields` (as rows() gives them) of the set's stored records whose
    // rowid is `fromId` or above, one pass in stored order without copying them: each
    // record is handed to `visit` with its position in the set; the texts live for the
    // call only. Records of the set's list gone from its table are not visited.
    using TextsVisitor = std::function<void(std::size_t position, std::int64_t id,
                                            const std::vector<std::optional<std::string_view>>&)>;
    void visitTexts(const std::vector<std::string>& fields, const TextsVisitor& visit,
                    std::int64_t fromId = 0) const;
    // Called now and then while copyFrom or appendRows adds many records, with how many
    // it has taken so far of at most how many: a window can show its progress.
    void setProgress(std::function<void(std::size_t done, std::size_t total)> progress) {
        progress_ = std::move(progress);
    }
    // Hands each record copyFrom or appendRows adds to `seen`, with the texts it stores in
    // `fields` (as visitTexts gives them), so a window knows them without reading them
    // back. The texts live for the call only; a step that fails or stands back has
    // handed over records it did not keep.
    void setAddedObserver(std::vector<std::string> fields, TextsVisitor seen) {
        observed_ = std::move(fields);
        seen_ = std::move(seen);
    }
    // Adds records after the last one: each row holds the texts for `fields`, taken as
    // setValue takes them. Throws (adding none) when one does not suit its field.
    void appendRows(const std::vector<std::string>& fields,
                    const std::vector<std::vector<std::optional<std::string>>>& rows);
    // One field of a copy made by copyFrom: the text of the source's field `from` (as
    // rows() gives it, an empty text as no value), or else the text `fixed`. `convert`,
    // when set, takes the text of `from` (none for Null) and gives what is written.
    struct CopiedField {
        std::string field;
        std::optional<std::string> from;
        std::optional<std::string> fixed;
        std::function<std::optional<std::string>(const std::optional<std::string>&)> convert;
    };
    using CopyFilter = std::function<bool(const std::optional<std::string>&)>;
    // Adds a copy of every record of `source` (in its order) that `keep` takes, given the
    // text of the source's field `keepField` (no filter: every record), in one
    // statement: what appendRows would store from the texts rows() reads; the number
    // of records added. None, with nothing written, where one statement could not store
    // exactly that (a field that would change a text, a source in an order of its own,
    // a record of the source's list gone from its table): the caller then copies
    // through rows() and appendRows.
    std::optional<std::size_t> copyFrom(const RecordSet& source,
                                        const std::vector<CopiedField>& fields,
                                        const std::string& keepField, const CopyFilter& keep);
    // Writes numbers into `fields` of the records at positions 0 .. rows.size() - 1.
    // `allNew`: the caller knows none of them holds these numbers yet (say, none holds a
    // number at all), so they are written without first looking which differ.
    void setNumbersAt(const std::vector<std::string>& fields,
                      const std::vector<std::vector<double>>& rows, bool allNew = false);
    // Deletes every stored record of the set; afterwards there is no current record.
    void deleteAll();
    // What shows whether anything may have written to the file since: the connection's
    // count of records it changed and the file's own count of changes by others.
    struct FileStamp {
        std::int64_t changes = -1;
        std::int64_t version = -1;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp fileStamp() const;
    // Whether the set lists its whole table in stored order, as it was last opened: the
    // records copyFrom and appendRows add then stand in its list where a reload would
    // put them, so it need not be read again.
    bool inStoredOrder() const;

private:
    std::vector<int> fieldIndexes(const std::vector<std::string>& fields) const;
    void checkWritable(const char* doing) const;
    // Whether a record added without a value for `field` holds none there.
    bool hasNoDefault(const std::string& field) const;
    void noteAdded(const std::vector<std::int64_t>& added);

    RecordSet& set_;
    std::function<void(std::size_t, std::size_t)> progress_;
    std::vector<std::string> observed_;
    TextsVisitor seen_;
};

} // namespace store
