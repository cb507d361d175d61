#include "store/catalogue.h"

namespace store {

void Catalogue::load() {
    names_ = db_.runDatabases();
}

void Catalogue::addEntry(const std::string& name) {
    names_.push_back(name);
}

Catalogue::Binding Catalogue::bind(RecordSet& rs, const std::string& name) {
    rs.setSource(name);
    rs.reload(); // keeps the set's own read-only setting
    Binding b;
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
