// The run sheet's session on a temporary database file, with no window: a run database
// "Runs" holding the runs a test asks for, a session bound to it, the navigator's keys
// and plain SQL to check what the file holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sampleruns.h"
#include "sheet/session.h"
#include "tests/store/fixture.h"

namespace runstest {

using sheettest::RunFields;
using storetest::Row;

// The day the session's clock reads.
inline const QDate kToday(2026, 12, 15);

class RunsFileTest : public storetest::StoreTest {
protected:
    void TearDown() override;

    // "Runs" holds `runs` in order (the first record carries the two constants), and a
    // session is bound to it, on its last run.
    void openWith(const std::vector<RunFields>& runs, float tscalcd = 0.05f,
                  float predcalcd = 0.25f);

    sheet::Session& s() { return *session_; }
    // The current record's text of `field`; "<null>" for none.
    std::string shown(const char* field) const;
    std::string shownRun() const { return shown("run"); }
    // To the run numbered `run` with the navigator's keys, as the racer would.
    void goTo(const std::string& run);
    // The run numbers of the records bound, from the first to the last (the navigator
    // left on the last).
    std::vector<std::string> browse();
    // Writes to the file as another tool would (check constraints off).
    void foreign(const std::string& statements) const;

    std::unique_ptr<sheet::Session> session_;
};

} // namespace runstest
