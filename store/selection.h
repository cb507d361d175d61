// The SQL of a query-by-example selection (internal to the store), shared by record
// sets and by the reading of many runs at once, so both select exactly the same runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/recordset.h"

namespace store {

// " WHERE ..." joining one condition per entry with AND (empty text for none): the
// field's text begins with the prefix, exactly, letter case included; a Null field
// never matches. `column` gives a field's quoted column name (it throws for a field
// the table lacks). The values are appended to `params`, numbered on from its size.
std::string selectionWhere(const std::vector<PrefixCondition>& conditions,
                           const std::function<std::string(const std::string&)>& column,
                           std::vector<std::string>& params);

} // namespace store
