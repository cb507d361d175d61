// Reading many runs at once for a report: the texts of some fields of every record of
// a table (or of a selection made as a record set makes it), in stored order. It reads
// through a record set of its own, so nobody else's cursor moves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/recordset.h"

namespace store {

class Database;

// One row per record; each row holds the texts of `fields` in the order asked, no
// value for Null. A field the table lacks reads as no value. Throws store::Error when
// the table cannot be read.
std::vector<std::vector<std::optional<std::string>>>
readFieldTexts(Database& db, const std::string& table,
               const std::vector<PrefixCondition>& selection,
               const std::vector<std::string>& fields);

} // namespace store
