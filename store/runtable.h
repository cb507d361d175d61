// Layout of a run table (one run database) and the catalogue rule.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Double: a 64-bit number (the tuners' computed fields), declared "DOUBLE".
enum class FieldType { Text, Integer, Single, Date, Memo, Double };

struct FieldDef {
    std::string_view name;
    FieldType type;
};

// The 38 fields of a run table, in table order.
const std::array<FieldDef, 38>& runFields();

// The value a new record of a run table starts with in `field` (any letter case): the
// layout's own default, `tsused` "0"; no value for every other field. A file's
// declared defaults are never read: they are the file's text, not ours.
std::optional<std::string_view> runFieldDefault(std::string_view field);

// The declared SQL type a field type is stored under. Each keeps the SQLite affinity
// that gives back what was written: TEXT and LONGTEXT (text), SMALLINT (integer),
// FLOAT and DOUBLE (real), DATE (ISO text 'YYYY-MM-DD').
std::string_view sqlType(FieldType type);
// The field type behind a declared SQL type (the inverse of sqlType; a type made
// elsewhere falls back by SQLite's affinity rules, unknown ones to Text).
FieldType fieldTypeOf(std::string_view declaredType);

// The text a stored number shows as in a field of `type` that has a written form of its
// own (a Single its 7-digit text, a Double its 15-digit text); no value where SQLite's
// text of the number stands (Integer and the others) or the form gives none.
std::optional<std::string> numberText(FieldType type, double value);

inline constexpr std::string_view kRunIndex = "runind";
inline constexpr std::string_view kTsTuner = "tstuner";
inline constexpr std::string_view kPredTuner = "predtuner";
// The field of a tuner table that names the run database its runs came from.
inline constexpr std::string_view kSourceField = "dbname";

// What the file holds of one kind of tuner: its table, the fields an import fills (run
// fields holding the texts the sheet shows, and kSourceField; declared Text, so they give
// back the text written), the fields only its fit writes, and the run field of a run
// database's first record that keeps the constant the tuner's Accept stores. The
// program's kinds are kTunerTables; the windows above compose the rest of a kind.
struct TunerTable {
    std::string_view table;
    std::span<const std::string_view> fields; // filled by an import, in this order
    std::span<const FieldDef> fitFields;      // written only by the fit
    std::string_view constant;
    // The file layout version that brought the table: a file of an older one lacks it
    // and gets it on opening (schema.cpp), so a later kind comes with kSchemaVersion
    // one higher.
    int since = 1;
};

namespace tunertables {
inline constexpr std::array<std::string_view, 13> kTsFields = {
    "pressuremb", "pressurehg", "tempc", "tempf",   "wetbulbc", "wetbulbf", "humidity",
    "run",        "racedate",   "hcf",   "quarter", "tsused",   "dbname"};
inline constexpr std::array<FieldDef, 1> kTsFit = {{{"standardet", FieldType::Double}}};
inline constexpr std::array<std::string_view, 19> kPredFields = {
    "pressuremb", "pressurehg", "tempc",   "tempf",   "wetbulbc", "wetbulbf", "humidity",
    "run",        "racedate",   "hcf",     "quarter", "predet",   "tsratio",  "predts",
    "prevts",     "prevet",     "prevhcf", "class",   "dbname"};
// `quartlessindex`, `newpredet` and `origlessrevised` hold four-decimal fixed point.
inline constexpr std::array<FieldDef, 5> kPredFit = {{{"nostopet", FieldType::Double},
                                                      {"quartlessindex", FieldType::Double},
                                                      {"gamma", FieldType::Double},
                                                      {"newpredet", FieldType::Double},
                                                      {"origlessrevised", FieldType::Double}}};
} // namespace tunertables

inline constexpr TunerTable kTsTunerTable{kTsTuner, tunertables::kTsFields, tunertables::kTsFit,
                                          "tscalcd"};
inline constexpr TunerTable kPredTunerTable{kPredTuner, tunertables::kPredFields,
                                            tunertables::kPredFit, "predcalcd"};
inline constexpr std::array<TunerTable, 2> kTunerTables = {kTsTunerTable, kPredTunerTable};

// A tuner table's fields in table order: the import's, then the fit's.
std::vector<FieldDef> tunerFields(const TunerTable& tuner);
// One of the program's tuner tables, by its exact name.
bool isTunerTable(std::string_view tableName);

// Catalogue rule: a table is a run database unless its name is exactly one of the
// system table names (the seven legacy ones, or SQLite's own `sqlite_` tables) or
// one of the tuner tables (kTunerTables).
bool isRunDatabase(std::string_view tableName);

// Default seed constants of a new run database.
inline constexpr float kDefaultSeedTsRatio = 0.0f;
inline constexpr float kDefaultSeedPredExponent = 0.2f;

} // namespace store
