// Adding, editing and deleting runs on the session alone, over the sample runs the
// window's tests use; the file is checked with plain SQL after each scenario.
#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runsfixture.h"
#include "store/error.h"
#include "store/recordset.h"

namespace {

using runstest::Row;
using runstest::RunFields;
using sheet::Mode;

// The two constants as the first record stores them (single precision, read exactly).
const char* const kTsRatioStored = "0.0500000007450581";
const char* const kExponentStored = "0.25";

class RecordsSessionTest : public runstest::RunsFileTest {
protected:
    void SetUp() override {
        RunsFileTest::SetUp();
        openWith(sheettest::sampleRuns(5));
    }
    std::optional<std::string> field(const std::string& run, const std::string& f) const {
        auto rows = sql("SELECT \"" + f + "\" FROM Runs WHERE run = " + run);
        return rows.empty() ? std::nullopt : rows[0][0];
    }
    int count() const { return std::stoi(*sql("SELECT count(*) FROM Runs")[0][0]); }
    std::vector<Row> constants(int rows) const {
        return sql("SELECT run, tscalcd, predcalcd FROM Runs ORDER BY rowid LIMIT " +
                   std::to_string(rows));
    }
    // The navigator's Save or Cancel Edits, and the sheet back on the run it stood on.
    void finishEdit(bool save) {
        if (save) {
            s().afterSave(s().saveEdit());
        } else {
            const auto at = s().place();
            s().rollbackEdit();
            s().reopenAt(at);
        }
    }
};

TEST_F(RecordsSessionTest, ThreeRunsAddedWithoutTypingThenQuit) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shownRun(), "6");
    EXPECT_EQ(shown("tsratio"), "0.05");
    EXPECT_EQ(shown("racedate"), "2026-12-15");
    EXPECT_EQ(shown("tsused"), "0");
    for (const char* empty : {"pressuremb", "quarter", "hcf", "prevhcf", "lane", "comments"})
        EXPECT_EQ(shown(empty), "<null>") << empty;

    for (int i = 0; i < 3; ++i) {
        s().saveAdd();
        EXPECT_EQ(s().records().recordCount(), 6 + i) << "each Save stores one run";
        ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    }
    EXPECT_EQ(shownRun(), "9");
    s().quitAdd();
    s().toLastRun();
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_EQ(shownRun(), "8");
    EXPECT_EQ(s().records().recordCount(), 8);
    EXPECT_EQ(count(), 8);
    EXPECT_TRUE(sql("SELECT 1 FROM Runs WHERE run = 9").empty());
    // A run saved without typing holds its number, TS ratio, date and tsused only.
    const auto rows = sql("SELECT run, tsratio, racedate, tsused, pressuremb, quarter, hcf, "
                          "option1, tscalcd, predcalcd FROM Runs WHERE run >= 6 ORDER BY rowid");
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i],
                  (Row{std::to_string(6 + i), "0.05", "2026-12-15", "0", std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(RecordsSessionTest, AnAddedRunKeepsWhatWasTyped) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("quarter", "10.401");
    s().setValue("reaction", "0.501");
    s().setValue("comments", "Good launch");
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().quitAdd();
    EXPECT_EQ(sql("SELECT quarter, reaction, comments FROM Runs WHERE run = 6")[0],
              (Row{"10.401", "0.501", "Good launch"}));
}

// Two runs changed in one edit (the first stored when the navigator leaves it): Save
// keeps both, Cancel Edits takes both back; either way VIEW on the run shown.
TEST_F(RecordsSessionTest, SaveKeepsAndCancelTakesBackEveryRunOfTheEdit) {
    struct Case {
        bool save;
        const char* quarter5;
        const char* quarter4;
    };
    for (const Case c : {Case{false, "10.55", "10.54"}, Case{true, "9.95", "9.94"}}) {
        SCOPED_TRACE(c.save ? "Save" : "Cancel Edits");
        goTo("5");
        s().enterEdit();
        EXPECT_TRUE(db_->inTransaction());
        s().setValue("quarter", "9.95");
        s().step(store::Step::Previous); // run 5's change is stored inside the transaction
        ASSERT_EQ(shownRun(), "4");
        s().setValue("quarter", "9.94");
        finishEdit(c.save);
        EXPECT_EQ(s().mode(), Mode::View);
        EXPECT_FALSE(db_->inTransaction());
        EXPECT_EQ(shownRun(), "4") << "back to VIEW on the same run";
        EXPECT_EQ(shown("quarter"), c.quarter4);
        EXPECT_EQ(field("5", "quarter"), c.quarter5);
        EXPECT_EQ(field("4", "quarter"), c.quarter4);
    }
}

// Texts past any box's default length, a mebibyte without a space, a no-break space and
// a line break are stored and read back exactly as given.
TEST_F(RecordsSessionTest, LongAndUnusualTextsAreKeptWhole) {
    struct Case {
        const char* field;
        std::string text;
    };
    const std::string mebibyte =
        std::string(1 << 19, 'y') + "\u00a0" + std::string((1 << 19) - 1, 'z');
    const Case cases[] = {
        {"quarter", std::string(40000, '1')},
        {"reaction", std::string(40000, '1')},
        {"comments", mebibyte},
        {"comments", "10\u00a0psi\nrear; launch RPM up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        s().enterEdit();
        goTo("4");
        s().setValue(c.field, c.text);
        s().step(store::Step::Next);
        s().step(store::Step::Previous);
        // Compared whole, but reported by length: the texts are too long to print.
        EXPECT_EQ(s().value(c.field).value_or("").size(), c.text.size());
        EXPECT_TRUE(s().value(c.field) == c.text);
        finishEdit(true);
        EXPECT_TRUE(field("4", c.field) == c.text);
        EXPECT_EQ(field("5", "comments"), std::nullopt) << "no other run was touched";
    }
}

struct DeletionCase {
    const char* name;
    const char* run;
    const char* shownAfter;
    bool save;
    std::vector<Row> runsLeft;
};

class DeletionTest : public RecordsSessionTest,
                     public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionTest, TheRunBeforeIsShownAndSaveOrCancelDecides) {
    const auto& c = GetParam();
    s().enterEdit();
    goTo(c.run);
    ASSERT_TRUE(s().canDeleteRecord());
    s().deleteRecord();
    EXPECT_EQ(shownRun(), c.shownAfter) << "the run before it is shown";
    EXPECT_EQ(s().mode(), Mode::Edit);
    finishEdit(c.save);
    EXPECT_EQ(sql("SELECT run FROM Runs ORDER BY rowid"), c.runsLeft);
    EXPECT_EQ(s().records().recordCount(), int(c.runsLeft.size()));
    // The next new run follows the last run left: a last run deleted gives its number
    // again.
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shownRun(), *c.runsLeft.back()[0] == "5" ? "6" : "5");
    s().quitAdd();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeletionTest,
    ::testing::Values(
        DeletionCase{"MiddleSaved", "3", "2", true, {{"1"}, {"2"}, {"4"}, {"5"}}},
        DeletionCase{"MiddleCancelled", "3", "2", false, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
        DeletionCase{"LastSaved", "5", "4", true, {{"1"}, {"2"}, {"3"}, {"4"}}},
        DeletionCase{"LastCancelled", "5", "4", false, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel brings the first run back with its constants; Save makes their move final.
TEST_F(RecordsSessionTest, DeletingTheFirstRunMovesTheConstants) {
    s().enterEdit();
    goTo("1");
    s().deleteRecord();
    EXPECT_EQ(shownRun(), "2") << "the new first record is shown";
    finishEdit(false);
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(constants(2), (std::vector<Row>{{"1", kTsRatioStored, kExponentStored},
                                              {"2", std::nullopt, std::nullopt}}));

    s().enterEdit();
    goTo("1");
    s().deleteRecord();
    finishEdit(true);
    EXPECT_EQ(s().records().recordCount(), 4);
    EXPECT_EQ(constants(1), (std::vector<Row>{{"2", kTsRatioStored, kExponentStored}}));
}

TEST_F(RecordsSessionTest, TheOnlyRunStaysWithTheConstants) {
    s().enterEdit();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(s().isOnlyRun());
        s().deleteRecord();
    }
    finishEdit(true);
    ASSERT_EQ(count(), 1);
    s().enterEdit();
    EXPECT_TRUE(s().isOnlyRun()) << "the view refuses it before asking";
    finishEdit(true);
    EXPECT_EQ(sql("SELECT run, tscalcd, predcalcd FROM Runs"),
              (std::vector<Row>{{"1", kTsRatioStored, kExponentStored}}));
}

// Comments written at once in EDIT belong to the edit transaction; in VIEW nothing is
// taken.
TEST_F(RecordsSessionTest, CommentsWrittenInEditAreUndoneByCancel) {
    s().setValue("comments", "view text");
    EXPECT_EQ(field("5", "comments"), std::nullopt);
    s().enterEdit();
    s().setValue("comments", "Spun at the hit");
    s().records().update(); // the comments window's Close writes at once
    EXPECT_EQ(shown("comments"), "Spun at the hit");
    finishEdit(false);
    EXPECT_EQ(shown("comments"), "<null>");
    EXPECT_EQ(field("5", "comments"), std::nullopt);
    s().enterEdit();
    s().setValue("comments", "Kept");
    s().records().update();
    finishEdit(true);
    EXPECT_EQ(field("5", "comments"), "Kept");
}

TEST_F(RecordsSessionTest, TheLaneIsStoredAsGiven) {
    for (const char* lane : {"R", "3"}) {
        s().enterEdit();
        s().setValue("lane", lane);
        finishEdit(true);
        EXPECT_EQ(field("5", "lane"), lane);
    }
    s().step(store::Step::Previous);
    EXPECT_EQ(shown("lane"), "R") << "run 4's own lane";
}

// What other windows do through the file while EDIT is open belongs to the edit
// transaction too.
TEST_F(RecordsSessionTest, CancelEditsAlsoTakesBackRunDatabasesMadeMeanwhile) {
    for (const bool save : {false, true}) {
        s().enterEdit();
        db_->createRunDatabase("Extra", 0.0f, 0.2f);
        finishEdit(save);
        EXPECT_EQ(sql("SELECT count(*) FROM sqlite_schema WHERE name = 'Extra'")[0][0],
                  save ? "1" : "0");
    }
}

// A save another program's reading holds up keeps the edit: still EDIT, the transaction
// open with every change, and Save works once the file is free.
TEST_F(RecordsSessionTest, ABusySaveKeepsTheEditForTheNextSave) {
    s().enterEdit();
    s().setValue("quarter", "9.95");
    s().step(store::Step::Previous);
    s().setValue("quarter", "9.94");

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.string().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Runs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(s().saveEdit(), store::BusyError);
    EXPECT_EQ(s().mode(), Mode::Edit);
    EXPECT_TRUE(db_->inTransaction());
    EXPECT_EQ(shown("quarter"), "9.94");
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    finishEdit(true);
    EXPECT_EQ(s().mode(), Mode::View);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(field("5", "quarter"), "9.95");
    EXPECT_EQ(field("4", "quarter"), "9.94");
}

// Runs written by other tools may hold a run number that is text: the edit, its Save
// and its Cancel stay on that run.
TEST_F(RecordsSessionTest, AnEditStaysOnARunWhoseNumberIsText) {
    foreign("UPDATE Runs SET run = 'x' WHERE rowid = 3");
    struct Step {
        bool save;
        const char* typed;
        const char* before;
    };
    for (const auto& step : {Step{true, "9.9", "10.53"}, Step{false, "9.8", "9.9"}}) {
        SCOPED_TRACE(step.save ? "Save" : "Cancel Edits");
        goTo("x");
        s().enterEdit();
        EXPECT_EQ(shownRun(), "x");
        EXPECT_EQ(shown("quarter"), step.before);
        s().setValue("quarter", step.typed);
        finishEdit(step.save);
        EXPECT_EQ(s().mode(), Mode::View);
        EXPECT_EQ(shownRun(), "x");
        s().reopenAt(s().place()); // the view key
        EXPECT_EQ(shownRun(), "x");
    }
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE rowid IN (1, 3) ORDER BY rowid"),
              (std::vector<Row>{{"10.51"}, {"9.9"}}));
}

// A field the racer did not change is never written: dates no picker shows and long
// texts stay exactly as stored when other fields of their runs are edited.
TEST_F(RecordsSessionTest, FieldsNotChangedAreNeverWritten) {
    foreign("UPDATE Runs SET racedate = '1850-06-01' WHERE rowid = 1; "
            "UPDATE Runs SET racedate = '0050-01-01' WHERE rowid = 2; "
            "UPDATE Runs SET racedate = '2026-02-30' WHERE rowid = 3; "
            "UPDATE Runs SET quarter = printf('%.40000c', '9') WHERE rowid = 4");
    s().enterEdit();
    goTo("1");
    for (int rowid = 1; rowid <= 4; ++rowid) {
        if (rowid > 1)
            s().step(store::Step::Next);
        s().setValue("sixty", "1.2" + std::to_string(rowid));
    }
    finishEdit(true);
    EXPECT_EQ(sql("SELECT racedate, sixty, length(quarter) FROM Runs WHERE rowid <= 4"),
              (std::vector<Row>{{"1850-06-01", "1.21", "5"},
                                {"0050-01-01", "1.22", "5"},
                                {"2026-02-30", "1.23", "5"},
                                {"2026-05-04", "1.24", "40000"}}));
}

// The next run follows the largest number that reads, past runs whose number is text
// or an empty text.
TEST_F(RecordsSessionTest, TheNextRunFollowsTheLargestRunNumberThatReads) {
    foreign("UPDATE Runs SET run = 'x' WHERE rowid = 5; UPDATE Runs SET run = '' WHERE rowid = 4");
    s().reopenAt(s().place());
    s().toLastRun();
    s().enterAdd();
    EXPECT_EQ(s().lastRunNumber(), 3);
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shownRun(), "4");
    s().quitAdd();
}

class HighestRunSessionTest : public runstest::RunsFileTest {};

TEST_F(HighestRunSessionTest, RunNumbersStopAt32767) {
    openWith({{{"run", "1"}}, {{"run", "32766"}}});
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_EQ(shownRun(), "32767");
    s().saveAdd();
    EXPECT_FALSE(s().beginNewRun(s().lastRunNumber())) << "no run after the highest";
    EXPECT_FALSE(s().records().isNewPending());
    s().quitAdd();
    s().toLastRun();
    EXPECT_EQ(shownRun(), "32767");
    s().enterAdd();
    EXPECT_FALSE(s().beginNewRun(s().lastRunNumber()));
    s().quitAdd();
    EXPECT_EQ(sql("SELECT run FROM Runs ORDER BY rowid"),
              (std::vector<Row>{{"1"}, {"32766"}, {"32767"}}));
}

} // namespace
