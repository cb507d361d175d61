// Layout of a run table (one run database) and the catalogue rule.
#pragma once

#include <array>
#include <string_view>

namespace store {

enum class FieldType { Text, Integer, Single, Date, Memo };

struct FieldDef {
    std::string_view name;
    FieldType type;
};

// The 38 fields of a run table, in table order.
const std::array<FieldDef, 38>& runFields();

// Type of a run-table field; nullptr type lookups return false.
bool runFieldType(std::string_view name, FieldType& type);

// The declared SQL type a field type is stored under.
std::string_view sqlType(FieldType type);

inline constexpr std::string_view kRunIndex = "runind";
inline constexpr std::string_view kTsTuner = "tstuner";
inline constexpr std::string_view kPredTuner = "predtuner";

// Catalogue rule: a table is a run database unless its name is exactly one of the
// system table names (the seven legacy ones, or SQLite's own `sqlite_` tables) or
// one of the two tuner tables.
bool isRunDatabase(std::string_view tableName);

// Default seed constants of a new run database.
inline constexpr float kDefaultSeedTsRatio = 0.0f;
inline constexpr float kDefaultSeedPredExponent = 0.2f;

} // namespace store
