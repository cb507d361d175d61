/*
 * Reads the list of run databases and checks a table's columns against the fields a run needs
 * before a record set is put on it. The check runs in layers: layoutFault finds the first
 * mismatch, layoutDamage puts the database's name before it, and bind turns a non-empty answer
 * into a DamagedError. The check needs only a Database, so it also works without a loaded list or
 * a record set.
 */
#include "store/catalogue.h"

#include <algorithm>

#include "store/access.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

void Catalogue::load() {
    names_ = db_.runDatabases();
}

void Catalogue::addEntry(const std::string& name) {
    names_.push_back(name);
}

namespace {
enum class Family { Text, Integer, Real, Date };

// Single and Double share a family, so a Double column passes for a Single field, while an Integer
// column does not.
Family familyOf(FieldType t) {
    switch (t) {
    case FieldType::Integer:
        return Family::Integer;
    case FieldType::Single:
    case FieldType::Double:
        return Family::Real;
    case FieldType::Date:
        return Family::Date;
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return Family::Text;
}

const char* familyName(Family f) {
    switch (f) {
    case Family::Integer:
        return "a whole number";
    case Family::Real:
        return "a number";
    case Family::Date:
        return "a date";
    case Family::Text:
        break;
    }
    return "text";
}
} // namespace

std::string Catalogue::layoutFault(const Database& db, const std::string& name) {
    const auto stored = db.storedTableName(name);
    if (!stored)
        return {}; // the bind itself says the table is gone
    const std::string what = "Could not read the layout of " + inQuotes(*stored);
    std::vector<std::pair<std::string, FieldType>> columns;
    Statement info(DatabaseAccess::handle(db), "SELECT name, type FROM pragma_table_info(?1)",
                   what);
    info.bind(1, std::string_view(*stored));
    while (info.step(what))
        columns.emplace_back(info.text(0), fieldTypeOf(info.text(1)));
    // Goes through the required fields, not the columns, so extra columns and a different column
    // order are accepted.
    for (const auto& f : runFields()) {
        const auto it = std::find_if(columns.begin(), columns.end(),
                                     [&](const auto& c) { return equalsNoCase(c.first, f.name); });
        const std::string field = inQuotes(std::string(f.name));
        if (it == columns.end())
            return "it has no field " + field;
        if (familyOf(it->second) != familyOf(f.type))
            return "its field " + field + " does not hold " + familyName(familyOf(f.type));
    }
    return {};
}

std::string Catalogue::layoutDamage(const Database& db, const std::string& name) {
    const std::string fault = layoutFault(db, name);
    return fault.empty() ? fault : "The run database " + inQuotes(name) + " is damaged: " + fault;
}

Catalogue::Binding Catalogue::bind(RecordSet& rs, const std::string& name) {
    // Must come before setSource, which already changes the set.
    const std::string damage = layoutDamage(rs.database(), name);
    if (!damage.empty())
        throw DamagedError(damage +
                           ". Its runs cannot be shown or changed; the other run databases "
                           "can be used.");
    rs.setSource(name);
    rs.reload(); // keeps the set's own read-only setting
    Binding b;
    // An empty table has no record to read, so both constants keep their 0 defaults.
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        // A missing constant (or one that is not a number) reads as 0.
        b.tscalcd = rs.singleValue("tscalcd").value_or(0.0f);
        b.predcalcd = rs.singleValue("predcalcd").value_or(0.0f);
        rs.moveLast();
    }
    b.recordCount = rs.recordCount();
    return b;
}

} // namespace store
