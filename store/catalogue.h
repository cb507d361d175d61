// The catalogue: the run databases of the file in the store's order, as the
// Database menu shows them, and binding one of them to a record set.
#pragma once

#include <string>
#include <vector>

#include "store/database.h"
#include "store/recordset.h"

namespace store {

inline constexpr int kMaxRunDatabases = 8;
inline constexpr int kMenuEntries = 9;

class Catalogue {
public:
    explicit Catalogue(Database& db) : db_(db) {}

    // Reads the run databases from the file (catalogue rule, creation order).
    void load();
    // After a creation: the new name goes last until the next load.
    void addEntry(const std::string& name);
    // After a deletion: read afresh from the file.
    void rebuild() { load(); }

    const std::vector<std::string>& names() const { return names_; }

    struct Binding {
        float tscalcd = 0.0f;   // Throttle Stop Ratio of the first record (0 when missing)
        float predcalcd = 0.0f; // ET-prediction exponent of the first record (0 when missing)
        int recordCount = 0;
    };
    // What keeps the run database `name` from being used: the first of the 38 fields
    // it lacks (by name, in any letter case) or holds under a type of another family
    // (text, integer, real, date), in words ("it has no field 'quarter'"); empty when
    // its layout is sound.
    static std::string layoutFault(const Database& db, const std::string& name);
    // layoutFault as the racer is told it ("The run database 'Alpha' is damaged: it has
    // no field 'quarter'"); empty when its layout is sound. The start (bind) and the
    // check of a back-up (Database::checkFile) say it alike.
    static std::string layoutDamage(const Database& db, const std::string& name);
    // Binds `rs` to the run database `name` reload on that table (keeping the
    // record set's read-only setting), constants from the first record, last record
    // current, record count. An empty run database binds too (constants 0). A damaged
    // one (layoutFault) is refused with DamagedError, the set left as it was.
    static Binding bind(RecordSet& rs, const std::string& name);

private:
    Database& db_;
    std::vector<std::string> names_;
};

} // namespace store
