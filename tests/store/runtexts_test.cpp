// Reading many runs at once: the same runs, in the same order, as a record set on the
// same selection, and nobody's cursor moves.
#include "fixture.h"

#include "store/error.h"
#include "store/runtexts.h"

namespace storetest {
namespace {

using store::PrefixCondition;

class RunTextsTest : public StoreTest {};

TEST_F(RunTextsTest, SelectsTheRunsARecordSetSelects) {
    addRuns("Runs", 2, 14);
    // The CASE for `comments` has no ELSE, so it leaves Null in all runs but 4. The apostrophe
    // there must pass through the condition's text unharmed.
    execSql(file_, "UPDATE Runs SET pressuremb = CASE WHEN run % 3 = 0 THEN '1_13' ELSE '1013' "
                   "END, comments = CASE WHEN run = 4 THEN 'don''t' END");
    // "1_" picks runs 3, 6, 9 and 12, while "1%" finds none, as no text holds that sign.
    const std::vector<std::vector<PrefixCondition>> selections = {
        {},
        {{"run", "1"}},
        {{"pressuremb", "1_"}},
        {{"pressuremb", "1%"}},
        {{"QUARTER", "10.1"}, {"run", "1"}},
        {{"comments", "don't"}},
        {{"quarter", "nothing like it"}},
    };
    // This set is parked on run 14 before the reads, so the last check shows whether reading moved
    // it.
    auto sheet = openSet("Runs", true);
    sheet->moveLast();
    for (const auto& sel : selections) {
        std::vector<std::optional<std::string>> want;
        auto rs = openSet("Runs", true);
        if (!sel.empty()) {
            rs->setSelection("Runs", sel);
            rs->reload();
        }
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            want.push_back(rs->value("run"));
        std::vector<std::optional<std::string>> got;
        // The table is named in lower case on purpose: its name, like field names, ignores case.
        for (const auto& row : store::readFieldTexts(*db_, "runs", sel, {"run", "quarter"}))
            got.push_back(row[0]);
        EXPECT_EQ(got, want) << (sel.empty() ? "whole table" : sel.front().prefix);
    }
    EXPECT_EQ(currentRun(*sheet), 14);
}

TEST_F(RunTextsTest, TextsNullsMissingFieldsAndErrors) {
    addRuns("Runs", 2, 3);
    const auto rows = store::readFieldTexts(*db_, "Runs", {}, {"run", "quarter", "goldrun"});
    ASSERT_EQ(rows.size(), 3u);
    // A field the table lacks still gets its column, filled with Null, so the texts stay in the
    // order asked for.
    EXPECT_EQ(rows[0], (Row{"1", std::nullopt, std::nullopt}));
    EXPECT_EQ(rows[2], (Row{"3", "10.3", std::nullopt}));
    EXPECT_THROW(store::readFieldTexts(*db_, "No such table", {}, {"run"}), store::Error);
    // In a condition, though, an unknown field is an error rather than an empty result.
    EXPECT_THROW(store::readFieldTexts(*db_, "Runs", {{"goldrun", "1"}}, {"run"}), store::Error);
}

} // namespace
} // namespace storetest
