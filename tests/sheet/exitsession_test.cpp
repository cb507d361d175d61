// Ending the program on the session alone, in every mode: nothing pending is stored,
// an open edit is not committed and the file is left for others to write. The file is
// checked after the session and its database handle are gone.
#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runsfixture.h"
#include "store/recordset.h"

namespace {

using runstest::Row;

// True when another connection can take the write lock at once.
bool writableByOthers(const std::string& path) {
    sqlite3* c = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(c, 0);
        ok = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok)
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(c);
    return ok;
}

class ExitSessionTest : public runstest::RunsFileTest {
protected:
    void SetUp() override {
        RunsFileTest::SetUp();
        openWith(sheettest::sampleRuns(5));
        before_ = quarters();
    }
    // Exit: the session closes, and the program lets the session and the file go.
    void endProgram() {
        s().close();
        EXPECT_FALSE(db_->inTransaction());
        EXPECT_TRUE(writableByOthers(file_.string())) << "a transaction was left open";
        session_.reset();
        db_.reset();
    }
    std::vector<Row> quarters() const {
        return sql("SELECT run, quarter FROM Runs ORDER BY rowid");
    }
    std::vector<Row> before_;
};

TEST_F(ExitSessionTest, InViewAndQueryNothingChanges) {
    s().setValue("quarter", "9.99");
    s().blankQuery();
    s().startQuery({{"run", "1", store::PrefixKind::Example}});
    endProgram();
    EXPECT_EQ(quarters(), before_);
}

// A change written inside the transaction, a deletion and a pending change all go.
TEST_F(ExitSessionTest, InEditTheRunDatabaseIsAsBeforeEdit) {
    s().enterEdit();
    s().setValue("quarter", "9.99");
    s().step(store::Step::Previous); // run 5's change is written, inside the transaction
    s().deleteRecord();              // run 4
    ASSERT_EQ(shownRun(), "3");
    s().setValue("quarter", "9.33"); // pending only
    EXPECT_TRUE(s().exitWouldDropWork());
    endProgram();
    EXPECT_EQ(quarters(), before_);
}

TEST_F(ExitSessionTest, InAddSavedRunsStayAndTheOneBeingTypedGoes) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("quarter", "9.01");
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("quarter", "9.02");
    s().setValue("sixty", "1.5");
    EXPECT_TRUE(s().exitWouldDropWork());
    endProgram();
    auto want = before_;
    want.push_back({"6", "9.01"});
    EXPECT_EQ(quarters(), want);
}

// A new run the Previous Run copy stored stays as the copy stored it; what was handed
// over afterwards (and the baseline itself, not yet handed over) goes.
TEST_F(ExitSessionTest, InAddARunTheBaselineCopyStoredStays) {
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("quarter", "9.5");
    s().setValue("option1", "1");
    ASSERT_TRUE(s().previousRunBaseline());
    ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    s().setValue("sixty", "1.5");
    endProgram();
    EXPECT_EQ(sql("SELECT run, quarter, option1, sixty, prevet FROM Runs ORDER BY rowid").back(),
              (Row{"6", "9.5", "1", std::nullopt, std::nullopt}));
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
}

} // namespace
