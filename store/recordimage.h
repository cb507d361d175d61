// A stored record exactly as the file holds it (every column's value as SQLite keeps
// it, not as a field's text), so that an undo puts it back bit for bit: a Single's
// 7-digit text alone would not give the float back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace store {

class Database;

struct StoredCell {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes; // Text and Blob
    bool operator==(const StoredCell&) const = default;
};

struct RecordImage {
    std::int64_t rowid = 0;
    std::vector<std::string> columns; // the table's columns in table order
    std::vector<StoredCell> cells;    // one per column
    bool operator==(const RecordImage&) const = default;
};

// The record `rowid` of `table`; none when the table holds no such record.
std::optional<RecordImage> readRecordImage(Database& db, const std::string& table,
                                           std::int64_t rowid);

// Puts `images` back as they were (a record still there is overwritten, one gone is
// inserted again under its own rowid, so it keeps its place in stored order) and
// deletes the records `remove`, as one atomic step (part of an open transaction).
// Throws store::Error, leaving the file as it was, when a record cannot be written
// or one to remove is not there.
void putBackRecords(Database& db, const std::string& table, const std::vector<RecordImage>& images,
                    const std::vector<std::int64_t>& remove);

} // namespace store
