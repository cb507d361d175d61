// A session on a temporary database file with the form over it: "Season" holds run 1
// and run 2, whose every weather, baseline and result field has a value (filledRun), so
// that "nothing else changes" means something. No window.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sheet/runform.h"
#include "sheet/session.h"
#include "tests/store/fixture.h"

namespace formtest {

using Fields = std::map<std::string, std::string>; // field -> text

inline Fields filledRun(int n) {
    return {{"run", std::to_string(n)}, {"pressuremb", "1005"},
            {"pressurehg", "29.68"},    {"tempc", "18"},
            {"tempf", "64.4"},          {"humidity", "40"},
            {"wetbulbc", "12"},         {"wetbulbf", "53.6"},
            {"prevhcf", "1.05"},        {"prevet", "10.6"},
            {"prevts", "1.1"},          {"class", "10.4"},
            {"tsratio", "0.04"},        {"relalt", "111"},
            {"hcf", "1.111"},           {"predet", "11.1111"},
            {"predts", "0.5555"},       {"tsused", "0.4444"},
            {"quarter", "10.7"}};
}

class FormTest : public storetest::StoreTest {
protected:
    // Makes "Season" with the ET-prediction exponent `k`, shows run 2 (VIEW).
    void open(float k = 0.25f) {
        db_->createRunDatabase("Season", 0.05f, k);
        addRuns("Season", 2, 2);
        std::string set;
        for (const auto& [field, text] : filledRun(2))
            set += (set.empty() ? "" : ", ") + field + " = '" + text + "'";
        storetest::execSql(file_, "UPDATE Season SET " + set + " WHERE run = 2");
        session_ = std::make_unique<sheet::Session>(*db_, [] { return QDate(2026, 12, 15); });
        session_->bindRunDatabase("Season");
        form_ = std::make_unique<sheet::RunForm>(*session_);
        form_->load();
    }
    void TearDown() override {
        form_.reset();
        session_.reset();
        StoreTest::TearDown();
    }
    sheet::Session& s() { return *session_; }
    sheet::RunForm& form() { return *form_; }

    std::unique_ptr<sheet::Session> session_;
    std::unique_ptr<sheet::RunForm> form_;
};

} // namespace formtest
