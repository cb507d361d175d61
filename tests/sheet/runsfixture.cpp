/*
 * Fills the run database "Runs" through a record set, then binds a session to it and moves about
 * with that session's own steps. openWith() has to come first, since the helpers that show, find
 * or list runs use session_, which is null until then.
 */
#include "runsfixture.h"

#include <charconv>

#include "store/recordset.h"

namespace runstest {

namespace {
// Nine significant digits are enough for any float to read back as the same value.
std::string exact(float v) {
    char buf[32];
    auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}
} // namespace

void RunsFileTest::TearDown() {
    session_.reset();
    StoreTest::TearDown();
}

void RunsFileTest::openWith(const std::vector<RunFields>& runs, float tscalcd, float predcalcd) {
    {
        // The first run goes into the record already there, beside the constants; only later ones
        // call addNew(). The record set is closed before the session opens.
        store::RecordSet rs(*db_);
        rs.setSource("Runs");
        rs.setReadOnly(false);
        rs.reload();
        rs.moveFirst();
        rs.setValue("tscalcd", exact(tscalcd));
        rs.setValue("predcalcd", exact(predcalcd));
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (r > 0)
                rs.addNew();
            for (const auto& [field, text] : runs[r])
                rs.setValue(field, text);
            rs.update();
        }
        // With no runs the loop never stores anything, so the constants are written here.
        if (runs.empty())
            rs.update();
        rs.close();
    }
    session_ = std::make_unique<sheet::Session>(*db_, [] { return kToday; });
    session_->bindRunDatabase(QStringLiteral("Runs"));
}

std::string RunsFileTest::shown(const char* field) const {
    return session_->value(field).value_or("<null>");
}

void RunsFileTest::goTo(const std::string& run) {
    s().step(store::Step::First);
    while (shownRun() != run) {
        // A step that leaves the position unchanged means the last record, so a missing run fails
        // instead of looping forever.
        const auto before = session_->place().position;
        s().step(store::Step::Next);
        ASSERT_NE(session_->place().position, before) << "no run " << run;
    }
}

std::vector<std::string> RunsFileTest::browse() {
    std::vector<std::string> runs;
    if (!s().records().hasCurrent())
        return runs;
    s().step(store::Step::First);
    // The bound ends the walk after 1000 records at most.
    for (int i = 0; i < 1000; ++i) {
        runs.push_back(shownRun());
        const auto before = session_->place().position;
        s().step(store::Step::Next);
        if (session_->place().position == before)
            break;
    }
    return runs;
}

void RunsFileTest::foreign(const std::string& statements) const {
    storetest::execSql(file_, "PRAGMA ignore_check_constraints = ON; " + statements +
                                  "; PRAGMA ignore_check_constraints = OFF");
}

} // namespace runstest
