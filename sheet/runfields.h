// The fields of the run on the sheet and what each is: the run table field, the
// weather calculator's key where the entry rules apply, where its example comes in a
// query and whether a tuner import takes it. No widgets: the session, the form and
// the rules read it; the sheet's layout (fields.h) says how each field is shown.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sheet {

struct RunField {
    std::string_view field; // run table field
    // The weather calculator's own name for it where the entry rules apply (Enter
    // converts, leaving keeps it in range: weather and baseline); empty when they do not.
    std::string_view calcKey;
    // Where its example comes in a query's conditions (1 first); 0: no example source.
    int queryOrder;
    // A tuner import takes the field from the run shown.
    bool tuner;
};

namespace runfields {
// In the order the sheet shows them; the baseline options' flags last.
inline constexpr std::array<RunField, 33> kFields = {{
    // clang-format off
    {"pressuremb", "pressmb", 1, true},
    {"pressurehg", "presshg", 2, true},
    {"tempc", "tempc", 3, true},
    {"tempf", "tempf", 4, true},
    {"humidity", "humid", 5, true},
    {"wetbulbc", "wetbulb", 6, true},
    {"wetbulbf", "wetbulbf", 7, true},
    {"oldrun", "", 11, false},
    {"prevhcf", "prevhcf", 8, true},
    {"prevet", "prevet", 9, true},
    {"prevts", "prevts", 10, true},
    {"class", "class", 12, true},
    {"tsratio", "tsratio", 13, true},
    {"relalt", "", 25, false},
    {"hcf", "", 26, true},
    {"predet", "", 27, true},
    {"predts", "", 28, true},
    {"tsused", "", 30, true},
    {"run", "", 29, true},
    {"racedate", "", 24, true},
    {"lane", "", 14, false},
    {"reaction", "", 15, false},
    {"sixty", "", 16, false},
    {"threethirty", "", 17, false},
    {"sixsixty", "", 18, false},
    {"sixsixtymph", "", 19, false},
    {"thousand", "", 20, false},
    {"quarter", "", 21, true},
    {"quartermph", "", 22, false},
    {"comments", "", 23, false},
    {"option1", "", 0, false},
    {"option2", "", 0, false},
    {"option3", "", 0, false},
    // clang-format on
}};
} // namespace runfields

inline constexpr const auto& kRunFields = runfields::kFields;

// Where a field sits in kRunFields; the table's size when it is none of them.
inline constexpr std::size_t kNoRunField = kRunFields.size();
constexpr std::size_t indexOfRunField(std::string_view field) {
    for (std::size_t i = 0; i < kRunFields.size(); ++i)
        if (kRunFields[i].field == field)
            return i;
    return kNoRunField;
}

// The entry of a field; nullptr for a field the sheet does not show (tscalcd, ...).
constexpr const RunField* runField(std::string_view field) {
    const std::size_t i = indexOfRunField(field);
    return i == kNoRunField ? nullptr : &kRunFields[i];
}

// The field the weather calculator knows by `key`; nullptr for a key no entry-rule
// field has.
constexpr const RunField* runFieldForCalcKey(std::string_view key) {
    if (key.empty())
        return nullptr;
    for (const auto& f : kRunFields)
        if (f.calcKey == key)
            return &f;
    return nullptr;
}

// Code names a field by its run table name through this: a name that is no field of
// the sheet stops the build rather than finding nothing at run time.
consteval std::string_view fieldOf(std::string_view field) {
    if (indexOfRunField(field) == kNoRunField)
        throw "no such field on the sheet";
    return kRunFields[indexOfRunField(field)].field;
}

// The three baseline options' flags ('1' for the option chosen), in the options' order.
inline constexpr std::array<std::string_view, 3> kOptionFields = {
    fieldOf("option1"), fieldOf("option2"), fieldOf("option3")};

// The fields the entry rules apply to (a calculator key of their own). By index, not
// by address: sanitized builds refuse to compare addresses in constant expressions.
constexpr bool hasEntryRules(std::string_view field) {
    const std::size_t i = indexOfRunField(field);
    return i != kNoRunField && !kRunFields[i].calcKey.empty();
}

// The fields a tuner import may take from the run shown, besides `dbname` (the run
// database) and `racedate` (the date).
constexpr bool isTunerField(std::string_view field) {
    const std::size_t i = indexOfRunField(field);
    return i != kNoRunField && kRunFields[i].tuner;
}

// How many fields give a query example.
constexpr int queryExampleCount() {
    int n = 0;
    for (const auto& f : kRunFields)
        n += f.queryOrder > 0 ? 1 : 0;
    return n;
}

// The query positions run 1..n, each once: no two examples claim one place and none is
// skipped.
constexpr bool queryOrderIsComplete() {
    const int n = queryExampleCount();
    for (int pos = 1; pos <= n; ++pos) {
        int holders = 0;
        for (const auto& f : kRunFields)
            holders += f.queryOrder == pos ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(queryOrderIsComplete(), "every query position is taken by exactly one field");

// The fields giving query examples (their places in kRunFields), in the order their
// conditions are joined.
inline constexpr auto kRunQueryOrder = [] {
    std::array<std::size_t, queryExampleCount()> order{};
    for (std::size_t i = 0; i < kRunFields.size(); ++i)
        if (kRunFields[i].queryOrder > 0)
            order[static_cast<std::size_t>(kRunFields[i].queryOrder - 1)] = i;
    return order;
}();

} // namespace sheet
