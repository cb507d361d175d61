// Reading many runs at once: the same runs, in the same order, as a record set on the
// same selection, and nobody's cursor moves.
#include "fixture.h"

#include "store/error.h"
#include "store/recordset.h"
#include "store/rowchanges.h"
#include "store/runtexts.h"

namespace storetest {
namespace {

using store::PrefixCondition;

// Two ways of reading field texts are checked: readFieldTexts returns whole rows, while
// forEachFieldTexts hands each rowid and its texts to a callback and can be held to rowid ranges.
// The last test covers RowChanges, which collects the rowids written in one watched table. Its
// take() yields ranges of the same shape as forEachFieldTexts accepts, so both tests count on
// ranges that include both ends.
class RunTextsTest : public StoreTest {};

TEST_F(RunTextsTest, SelectsTheRunsARecordSetSelects) {
    addRuns("Runs", 2, 14);
    // Runs 3, 6, 9 and 12 get '1_13', the rest '1013'. With the underscore taken literally the
    // prefix "1_" picks those four; taken as a LIKE wildcard it would pick all fourteen. The quote
    // in run 4's comment tries the quoting of a prefix.
    execSql(file_, "UPDATE Runs SET pressuremb = CASE WHEN run % 3 = 0 THEN '1_13' ELSE '1013' "
                   "END, comments = CASE WHEN run = 4 THEN 'don''t' END");
    const std::vector<std::vector<PrefixCondition>> selections = {
        {},
        {{"run", "1"}},
        {{"pressuremb", "1_"}},
        {{"pressuremb", "1%"}},
        {{"QUARTER", "10.1"}, {"run", "1"}},
        {{"comments", "don't"}},
        {{"quarter", "nothing like it"}},
    };
    auto sheet = openSet("Runs", true);
    // Parked on run 14 so that the check after the loop can show that no read moved it.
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
        for (const auto& row : store::readFieldTexts(*db_, "runs", sel, {"run", "quarter"}))
            got.push_back(row[0]);
        EXPECT_EQ(got, want) << (sel.empty() ? "whole table" : sel.front().prefix);
    }
    EXPECT_EQ(currentRun(*sheet), 14);
}

TEST_F(RunTextsTest, TextsNullsMissingFieldsAndErrors) {
    addRuns("Runs", 2, 3);
    // A null and a field the table lacks both come back as nullopt, so a caller can't tell them
    // apart here; a condition on such a field throws instead.
    const auto rows = store::readFieldTexts(*db_, "Runs", {}, {"run", "quarter", "goldrun"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Row{"1", std::nullopt, std::nullopt}));
    EXPECT_EQ(rows[2], (Row{"3", "10.3", std::nullopt}));
    EXPECT_THROW(store::readFieldTexts(*db_, "No such table", {}, {"run"}), store::Error);
    EXPECT_THROW(store::readFieldTexts(*db_, "Runs", {{"goldrun", "1"}}, {"run"}), store::Error);
}

TEST_F(RunTextsTest, RangesReadOnlyTheirRecordsOfTheSelection) {
    addRuns("Runs", 2, 10);
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    auto runsIn = [&](const std::vector<PrefixCondition>& sel, const Ranges& ranges) {
        std::vector<std::string> got;
        store::forEachFieldTexts(
            *db_, "Runs", sel, {"run"}, false,
            [&](std::int64_t rowid, std::span<const std::optional<std::string_view>> t) {
                // The texts arrive as views, so what is kept is copied into a string.
                got.push_back(std::to_string(rowid) + ":" + std::string(t[0].value_or("-")));
            },
            &ranges);
        return got;
    };
    // Rowid and run number agree here. The range 9 to 20 runs past the last record and simply ends
    // at 10.
    EXPECT_EQ(runsIn({}, {{2, 3}, {9, 20}}),
              (std::vector<std::string>{"2:2", "3:3", "9:9", "10:10"}));
    // The selection holds run 1 and run 10 only: a range keeps to it.
    EXPECT_EQ(runsIn({{"run", "1"}}, {{1, 5}, {10, 10}}),
              (std::vector<std::string>{"1:1", "10:10"}));
    // An empty list of ranges reads nothing; it doesn't mean the whole table.
    EXPECT_TRUE(runsIn({}, {}).empty());
}

TEST_F(RunTextsTest, RowChangesNoteTheWatchedTableOnly) {
    addRuns("Runs", 2, 10);
    db_->createRunDatabase("Other", 0.05f, 0.2f);
    store::RowChanges changes(*db_);
    changes.watch("RUNS"); // any letter case
    EXPECT_FALSE(changes.any());
    {
        auto rs = openSet("Runs");
        rs->findFirstRun(4);
        rs->setValue("quarter", "10.9");
        rs->update();
        rs->findFirstRun(5);
        rs->deleteCurrent();
        rs->moveLast();
        rs->addNew();
        rs->setValue("run", "11");
        rs->update();
        // This write must add no range to the ones expected below.
        auto other = openSet("Other");
        other->setValue("quarter", "9.9");
        other->update();
    }
    ASSERT_TRUE(changes.any());
    EXPECT_FALSE(changes.all());
    // Rows 4 and 5 next to each other make one range; the new run's its own.
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(changes.take(), (Ranges{{4, 5}, {11, 11}}));
    EXPECT_FALSE(changes.any());

    // A rollback names nothing: everything counts as changed.
    db_->begin();
    {
        auto rs = openSet("Runs");
        rs->setValue("quarter", "8.8");
        rs->update();
    }
    db_->rollback();
    EXPECT_TRUE(changes.all());
    // Taking also ends the state in which everything counts as changed.
    changes.take();
    EXPECT_FALSE(changes.any());
    // Watching another table forgets what was noted.
    {
        auto rs = openSet("Runs");
        rs->setValue("quarter", "8.7");
        rs->update();
    }
    // Without this, rowids noted for Runs would pass for rows of Other.
    changes.watch("Other");
    EXPECT_FALSE(changes.any());
}

} // namespace
} // namespace storetest
