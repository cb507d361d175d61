// Runs in and out as CSV: a record set's runs written as a spreadsheet reads them,
// and a file's runs appended to a run database in one transaction, every cell
// checked as a typed value is, or nothing stored at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/error.h"

namespace store {

class Database;
class RecordSet;

// The stored records of `set` in its order (a selection: only its records), as CSV
// text: UTF-8, CRLF line ends, a header of the 38 run fields in table order, each
// value as the run sheet shows it (texts as stored, the date as YYYY-MM-DD, Null
// empty). The two tuning constants, which no control shows, are written in the
// shortest form that reads back as the same single-precision number.
// `progress` is told now and then how many of how many records are read; false cancels
// (the text is then empty).
using CsvProgress = std::function<bool(std::size_t done, std::size_t total)>;
std::string runsCsv(const RecordSet& set, const CsvProgress& progress = {});
// runsCsv written to `file` (replacing it whole, or leaving it as it was on failure).
// Returns the number of runs written; -1 when `progress` cancelled (nothing written).
int exportRunsCsv(const RecordSet& set, const std::filesystem::path& file,
                  const CsvProgress& progress = {});

struct CsvImportOptions {
    // Reads a date cell not written YYYY-MM-DD (the system's short date form): its
    // YYYY-MM-DD text, or nothing when it is no date. Unset: ISO dates only.
    std::function<std::optional<std::string>(std::string_view)> readDate;
    // How that form is written, for the message naming a bad date ("d/M/yy").
    std::string dateForm;
    // Told now and then how many bytes of how many are read; false cancels.
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

struct CsvImportResult {
    int runs = 0;              // runs stored
    bool cancelled = false;    // the progress callback cancelled: nothing stored
    int lastRun = 0;           // run number of the last run stored
    int renumbered = 0;        // runs of the file whose number was held already
    bool replacedSeed = false; // the run database held only its untouched first record
};

// Appends the runs of `file` to the run database `table` as one transaction (none may
// be open). The header names the columns (any order, letter case and surrounding
// blanks ignored); a missing column takes the field's default, a file with no `run`
// column numbers its runs after the last run. A run whose number the run database
// holds already (or an earlier run of the file took) is numbered after the highest,
// so that no number is held twice. The first record and its tuning constants never
// change; the tuning constants of the file are stored only when the run database was
// empty, in the run that becomes its first record. A run database holding nothing
// but the untouched first record of its creation counts as empty: that record goes,
// and a constant the file's first run leaves out keeps the creation's value. Any fault
// (unreadable or malformed file, an unknown or repeated column, a cell the field
// cannot hold, a run number past 32767) throws store::Error saying where and why,
// with nothing stored.
CsvImportResult importRunsCsv(Database& db, const std::string& table,
                              const std::filesystem::path& file,
                              const CsvImportOptions& options = {});

} // namespace store
