/*
 * Turns the query form's texts into prefix conditions and picks the run to return to, keeping no
 * state.
 */
#include "sheet/queryexamples.h"

#include "sheet/fields.h"
#include "store/recordset.h"

namespace sheet {

std::vector<store::PrefixCondition>
queryConditions(const std::function<QString(std::string_view field)>& exampleOf,
                const std::optional<QDate>& day) {
    std::vector<store::PrefixCondition> conditions;
    for (const std::size_t i : kQueryOrder) {
        const SheetControl& c = kSheetControls[i];
        QString example;
        if (c.kind == ControlKind::Date) {
            // Without a valid day the example stays empty and adds no condition; 5 March 2024
            // gives "2024-03-05".
            if (day && day->isValid())
                example = day->toString(Qt::ISODate);
        } else {
            example = exampleOf(c.field);
        }
        // If all are empty, so is the list, and startQuery stops before the store.
        if (!example.isEmpty())
            conditions.push_back(
                {std::string(c.field), example.toStdString(), store::PrefixKind::Example});
    }
    return conditions;
}

std::optional<int> runToReturnTo(const QString& runExample, const QString& runShown) {
    if (runExample.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Unreadable text also gives 0, so `ok` must decide.
    const int n = runShown.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace sheet
