// A session without a window on a temporary database file: "Runs" holds runs 1..5 as
// the window tests' sample runs (run n: HCF 1.0n, 1/4 ET 10.5n, TS setting Used 1.n,
// User Defined), bound on its last run in VIEW. What the file holds is read back with
// plain SQL.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sheet/session.h"
#include "store/recordset.h"
#include "tests/store/fixture.h"

namespace sessiontest {

using storetest::Row;

class RunsSession : public storetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addRuns("Runs", 2, 5);
        storetest::execSql(file_, "UPDATE Runs SET hcf = '1.0' || run, quarter = '10.5' || run, "
                                  "tsused = '1.' || run, option1 = 0, option2 = 0, option3 = 1");
        rebind();
    }
    void TearDown() override {
        session_.reset();
        StoreTest::TearDown();
    }
    // A session of its own on the file as it is now (after SQL changed the runs).
    void rebind() {
        session_.reset();
        session_ = std::make_unique<sheet::Session>(*db_, [] { return QDate(2026, 12, 15); });
        ASSERT_GT(session_->bindRunDatabase("Runs"), 0);
    }

    sheet::Session& s() { return *session_; }
    std::string shown(const char* field) const { return session_->value(field).value_or(""); }
    // The run numbered `run` current, as the navigator would reach it.
    void goTo(int run) {
        s().step(store::Step::First);
        while (shown("run") != std::to_string(run)) {
            const std::string before = shown("run");
            s().step(store::Step::Next);
            ASSERT_NE(shown("run"), before) << "no run " << run;
        }
    }
    // EDIT on run `run`; ADD with its new run begun.
    void edit(int run) {
        goTo(run);
        s().enterEdit();
    }
    void add() {
        s().enterAdd();
        ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    }
    std::vector<Row> runs(const std::string& columns) const {
        return sql("SELECT " + columns + " FROM Runs ORDER BY rowid");
    }

    std::unique_ptr<sheet::Session> session_;
};

} // namespace sessiontest
