// The SQL of a query-by-example selection (internal to the store), shared by record
// sets and by the reading of many runs at once, so both select exactly the same runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/recordset.h"
#include "store/runtable.h"

namespace store {

// A field of the selected table as the selection needs it.
struct SelectionColumn {
    std::string quoted; // the stored column name as a quoted identifier
    FieldType type;     // how its value is written as text
};

// " WHERE ..." joining one condition per entry with AND (empty text for none; " WHERE 0"
// for the blank selection that holds no record): the field's value, written as the
// text the run sheet shows, begins with the example (its wildcards kept for an example,
// taken literally otherwise); a Null field never matches. `column` throws for a field
// the table lacks. The examples are appended to `params`, numbered on from its size.
std::string selectionWhere(const std::vector<PrefixCondition>& conditions, bool none,
                           const std::function<SelectionColumn(const std::string&)>& column,
                           std::vector<std::string>& params);

} // namespace store
