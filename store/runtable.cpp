/*
 * Fixes the layout of a run table and translates field types to declared SQL types and back. A
 * declared type is compared with the names written here first, and only a foreign one goes through
 * the affinity rules. The same file sorts table names into run databases and others, and gives
 * Single and Double numbers their own written form.
 */
#include "store/runtable.h"

#include <algorithm>
#include <cctype>

#include "calc/numbers.h"

namespace store {

namespace {

using FT = FieldType;

// The size is stated here and in the header, and both must change with the list. With fewer
// entries than the size the array would still compile, ending in fields with an empty name and
// type Text.
constexpr std::array<FieldDef, 38> kRunFields = {{
    {"pressuremb", FT::Text}, {"pressurehg", FT::Text},  {"tempc", FT::Text},
    {"tempf", FT::Text},      {"humidity", FT::Text},    {"wetbulbc", FT::Text},
    {"wetbulbf", FT::Text},   {"prevhcf", FT::Text},     {"prevet", FT::Text},
    {"prevts", FT::Text},     {"oldrun", FT::Text},      {"class", FT::Text},
    {"tsratio", FT::Text},    {"relalt", FT::Text},      {"hcf", FT::Text},
    {"predet", FT::Text},     {"predts", FT::Text},      {"tsused", FT::Text},
    {"run", FT::Integer},     {"racedate", FT::Date},    {"lane", FT::Text},
    {"reaction", FT::Text},   {"sixty", FT::Text},       {"threethirty", FT::Text},
    {"sixsixty", FT::Text},   {"sixsixtymph", FT::Text}, {"thousand", FT::Text},
    {"quarter", FT::Text},    {"quartermph", FT::Text},  {"comments", FT::Memo},
    {"opt1", FT::Integer},    {"opt2", FT::Integer},     {"opt3", FT::Integer},
    {"option1", FT::Integer}, {"option2", FT::Integer},  {"option3", FT::Integer},
    {"tscalcd", FT::Single},  {"predcalcd", FT::Single},
}};

constexpr std::array<std::string_view, 7> kSystemTables = {
    "MSysACEs",    "MSysModules",       "MSysModules2",      "MSysObjects",
    "MSysQueries", "MSysRelationships", "MSysAccessObjects",
};

std::string upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast to unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

const std::array<FieldDef, 38>& runFields() {
    return kRunFields;
}

std::optional<std::string_view> runFieldDefault(std::string_view field) {
    if (upper(field) == "TSUSED")
        return "0";
    return std::nullopt;
}

std::string_view sqlType(FieldType type) {
    switch (type) {
    case FT::Text:
        return "TEXT";
    case FT::Memo:
        // Not "MEMO": that name has NUMERIC affinity and would turn "1.50" into 1.5.
        return "LONGTEXT";
    case FT::Integer:
        return "SMALLINT";
    case FT::Single:
        return "FLOAT";
    case FT::Date:
        return "DATE";
    case FT::Double:
        return "DOUBLE";
    }
    return "TEXT";
}

// The exact names must come before the affinity tests, which would lose distinctions: LONGTEXT
// contains TEXT and would read as Text instead of Memo, FLOAT contains FLOA and would read as
// Double instead of Single, and DATE matches none of them and would end as Text.
FieldType fieldTypeOf(std::string_view declaredType) {
    const std::string t = upper(declaredType);
    if (t == "TEXT")
        return FT::Text;
    if (t == "LONGTEXT")
        return FT::Memo;
    if (t == "SMALLINT")
        return FT::Integer;
    if (t == "FLOAT")
        return FT::Single;
    if (t == "DATE")
        return FT::Date;
    if (t == "DOUBLE")
        return FT::Double;
    // SQLite's affinity rules, in its order.
    if (t.find("INT") != std::string::npos)
        return FT::Integer;
    // The order decides for names that fit several rules: "FLOATING POINT" has already become
    // Integer, because POINT contains INT, and never gets to the FLOA test below.
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
        t.find("TEXT") != std::string::npos)
        return FT::Text;
    if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
        t.find("DOUB") != std::string::npos)
        return FT::Double;
    // Types such as BLOB, NUMERIC or DECIMAL(8,2) end here, as does a column without a declared
    // type.
    return FT::Text;
}

// The names are views into the tuner's own arrays, not copies, so those must outlive the result.
// Import fields become Text whatever their type in a run table: `run` is Integer there and Text
// here. The first tuner table gets 13 + 1 = 14 fields, the second 19 + 5 = 24.
std::vector<FieldDef> tunerFields(const TunerTable& tuner) {
    std::vector<FieldDef> fields;
    fields.reserve(tuner.fields.size() + tuner.fitFields.size());
    for (const auto f : tuner.fields)
        fields.push_back({f, FT::Text});
    fields.insert(fields.end(), tuner.fitFields.begin(), tuner.fitFields.end());
    return fields;
}

bool isTunerTable(std::string_view tableName) {
    return std::any_of(kTunerTables.begin(), kTunerTables.end(),
                       [&](const TunerTable& t) { return t.table == tableName; });
}

bool isRunDatabase(std::string_view tableName) {
    // This comparison respects letter case, unlike the prefix test below: "msysobjects" counts as
    // a run database, "SQLite_x" does not.
    if (std::find(kSystemTables.begin(), kSystemTables.end(), tableName) != kSystemTables.end())
        return false;
    // SQLite reserves the prefix for its own tables, in any letter case.
    if (tableName.size() >= 7 && upper(tableName.substr(0, 7)) == "SQLITE_")
        return false;
    return !isTunerTable(tableName);
}

std::optional<std::string> numberText(FieldType type, double value) {
    switch (type) {
    case FieldType::Single:
        return calc::sevenDigitText(value);
    case FieldType::Double:
        return calc::fifteenDigitText(value);
    default:
        return std::nullopt;
    }
}

} // namespace store
