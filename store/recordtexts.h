// The texts of some fields of a table's records read by rowid, without a record set's
// cursor: one record at a time through a statement kept prepared (a table showing the
// rows in view), or every record in one pass (sorting and filtering a whole table).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class Database;
class Statement;

class RecordTexts {
public:
    using Texts = std::vector<std::optional<std::string>>; // per field asked, none for Null
    // `fields` of `table` (its own names, matched in any letter case); a field the
    // table lacks reads as no value. Throws store::Error when the table does not exist.
    RecordTexts(Database& db, const std::string& table, const std::vector<std::string>& fields);
    ~RecordTexts();
    RecordTexts(const RecordTexts&) = delete;
    RecordTexts& operator=(const RecordTexts&) = delete;

    // The record `rowid`, the texts as a record set shows them; none when it is gone.
    std::optional<Texts> read(std::int64_t rowid);
    // Every record of the table in rowid order, with its rowid.
    std::vector<std::pair<std::int64_t, Texts>> readAll();

private:
    Database& db_;
    std::string table_;
    std::string columns_;
    std::vector<int> types_; // store::FieldType of each field asked
    std::unique_ptr<Statement> one_;
    int connectionListener_ = 0; // a restore replaces the connection one_ is prepared on
};

} // namespace store
