// Query by example without the window: the examples typed on the query form become the
// conditions of a selection, and "Return to D/B" learns which run to come back to.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace store {
struct PrefixCondition;
} // namespace store

namespace sheet {

// One condition per field whose example is not empty, in the order the conditions are
// joined; each matches the runs whose field begins with the example (its wildcards keep
// their meaning). `exampleOf` gives the text typed as the example of a field. The date
// takes part only as `day` (none while its box is not ticked), written as the field is
// stored, so no short date form of the system comes into it.
std::vector<store::PrefixCondition>
queryConditions(const std::function<QString(std::string_view field)>& exampleOf,
                const std::optional<QDate>& day);

// The run "Return to D/B" comes back to: the run shown, when a selected run is shown
// (the run number box holds text and the run number reads as one); else none, and the
// whole run database is shown from its last run.
std::optional<int> runToReturnTo(const QString& runExample, const QString& runShown);

} // namespace sheet
