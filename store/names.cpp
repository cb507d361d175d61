/*
 * Turns table and field names into quoted SQL identifiers, and checks a run database's name once,
 * in its constructor, before statements are built from it.
 */
#include "store/names.h"

#include "store/error.h"
#include "store/runtable.h"
#include "store/statement.h"

namespace store {

std::string quoteIdentifier(const std::string& name) {
    if (name.find('\0') != std::string::npos)
        throw Error("A name must not contain a NUL character.");
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (char c : name) {
        // An inner quote is written twice, so a"b becomes "a""b" and cannot end the identifier
        // early.
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

RunDatabaseName::RunDatabaseName(std::string name) : name_(std::move(name)) {
    if (name_.empty())
        throw NameError("A run database needs a name.");
    if (name_.find('\0') != std::string::npos)
        throw NameError("A run database's name must not contain a NUL character.");
    if (!isRunDatabase(name_))
        throw NameError("The name " + inQuotes(name_) +
                        " is reserved for the system and cannot name a run database.");
}

std::string RunDatabaseName::indexName() const {
    // The separating dot keeps the table's name readable as the prefix.
    return name_ + '.' + std::string(kRunIndex);
}

} // namespace store
