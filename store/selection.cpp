#include "store/selection.h"

#include <string_view>

namespace store {

namespace {

// A LIKE pattern matching texts that begin with `prefix` (\ escapes).
std::string likePrefix(std::string_view prefix) {
    std::string out;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

} // namespace

std::string selectionWhere(const std::vector<PrefixCondition>& conditions,
                           const std::function<std::string(const std::string&)>& column,
                           std::vector<std::string>& params) {
    std::string sql;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const std::string col = column(conditions[i].field);
        const std::string p = std::to_string(params.size() + 1);
        const std::string q = std::to_string(params.size() + 2);
        // LIKE narrows (ignoring case); the substr comparison makes the prefix exact.
        sql += (i == 0 ? " WHERE " : " AND ");
        sql += col + " LIKE ?" + p + " ESCAPE '\\' AND substr(" + col + ", 1, length(?" + q +
               ")) = ?" + q;
        params.push_back(likePrefix(conditions[i].prefix));
        params.push_back(conditions[i].prefix);
    }
    return sql;
}

} // namespace store
