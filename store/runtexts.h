// Reading many runs at once for a report: the texts of some fields of every record of
// a table (or of a selection, selected exactly as a record set selects it), in stored
// order, by one statement of its own, so nobody's cursor moves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/recordset.h"

namespace store {

class Database;

// One row per record; each row holds the texts of `fields` in the order asked (Text
// and Integer fields as a record set shows them), no value for Null. A field the table
// lacks reads as no value. Throws store::Error when the table cannot be read or a
// condition names a field the table lacks. `none`: the blank selection, which holds no
// record.
std::vector<std::vector<std::optional<std::string>>>
readFieldTexts(Database& db, const std::string& table,
               const std::vector<PrefixCondition>& selection,
               const std::vector<std::string>& fields, bool none = false);

// The texts of `fields` of the first record of run `run` in `table` (as a record set
// shows them; no value for Null or a field the table lacks), read through a connection
// of its own: for when the shared connection failed but the file may still be read
// (SQLite rolls back first what the failure cut short). None when no record has that run. Throws
// store::Error when it cannot be read.
std::optional<std::vector<std::optional<std::string>>>
readRunByItself(const std::filesystem::path& file, const std::string& table, int run,
                const std::vector<std::string>& fields);
// A record's key and the texts of the fields asked, as readFieldTexts gives them; the
// texts last only for the call.
using RunTextsRow =
    std::function<void(std::int64_t rowid, std::span<const std::optional<std::string_view>>)>;

// As readFieldTexts, one record after another to `row`, holding no copy of any text.
// With `ranges`, only records whose rowid lies in one of the closed ranges [first,
// second] are read (those the selection holds), range by range in the order given.
void forEachFieldTexts(Database& db, const std::string& table,
                       const std::vector<PrefixCondition>& selection,
                       const std::vector<std::string>& fields, bool none, const RunTextsRow& row,
                       const std::vector<std::pair<std::int64_t, std::int64_t>>* ranges = nullptr);

} // namespace store
