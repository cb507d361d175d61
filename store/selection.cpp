#include "store/selection.h"

#include "store/pattern.h"

namespace store {

std::string selectionWhere(const std::vector<PrefixCondition>& conditions, bool none,
                           const std::function<SelectionColumn(const std::string&)>& column,
                           std::vector<std::string>& params) {
    std::string sql = none ? " WHERE 0" : "";
    for (const auto& c : conditions) {
        const SelectionColumn col = column(c.field);
        // The example travels as a parameter; the field type is our own number, so the
        // value is matched as the text the field shows.
        sql += sql.empty() ? " WHERE " : " AND ";
        sql += std::string(kExampleFunction) + "(" + col.quoted + ", ?" +
               std::to_string(params.size() + 1) + ", " +
               std::to_string(static_cast<int>(col.type)) + ")";
        params.push_back(c.kind == PrefixKind::Example ? c.prefix : literalExample(c.prefix));
    }
    return sql;
}

} // namespace store
