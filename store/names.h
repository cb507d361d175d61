// Names on their way into SQL: the one quoting of identifiers, and a run database's
// name checked once where it enters the store and carried as such down to every
// statement that names its table.
#pragma once

#include <string>

namespace store {

// A table or field name as a quoted SQL identifier ("a""b"). Throws store::Error on a
// NUL character, which no identifier can hold.
std::string quoteIdentifier(const std::string& name);

// The name of a run database: not empty, no NUL character, and not one of the names
// the catalogue keeps for the system and the tuners. Whether a table of the file
// already has it is the file's business (Database::createRunTable).
class RunDatabaseName {
public:
    // Checks `name`, exactly as given (no trimming); throws store::Error saying what
    // is wrong with it. Not explicit: a name given as text is checked where it
    // enters the store.
    RunDatabaseName(std::string name);
    RunDatabaseName(const char* name) : RunDatabaseName(std::string(name)) {}

    const std::string& text() const { return name_; }
    // The table, as an SQL identifier.
    std::string quoted() const { return quoteIdentifier(name_); }
    // SQLite keeps every index name of a file in one namespace, so each run table's
    // `runind` is stored under its table's name: "<name>.runind".
    std::string indexName() const;

private:
    std::string name_;
};

} // namespace store
