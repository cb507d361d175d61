#include "store/runtexts.h"

namespace store {

std::vector<std::vector<std::optional<std::string>>>
readFieldTexts(Database& db, const std::string& table,
               const std::vector<PrefixCondition>& selection,
               const std::vector<std::string>& fields) {
    RecordSet rs(db);
    if (selection.empty())
        rs.setSource(table);
    else
        rs.setSelection(table, selection);
    rs.setReadOnly(true);
    rs.reload();
    std::vector<std::vector<std::optional<std::string>>> rows;
    rows.reserve(static_cast<std::size_t>(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) {
        auto& row = rows.emplace_back();
        row.reserve(fields.size());
        for (const auto& f : fields)
            row.push_back(rs.value(f));
    }
    rs.close();
    return rows;
}

} // namespace store
