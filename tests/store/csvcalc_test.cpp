// A run database exported to CSV goes through dravlin-calc as it is, and the program
// gives back the results stored with each run.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calc/csv.h"
#include "calc/performance.h"
#include "fixture.h"
#include "store/csv.h"

namespace storetest {
namespace {

// Binary mode keeps line ends as they are, so a line break inside a quoted cell reaches the parser
// unchanged on each system.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Splits CSV text into records with the program's own reader; element 0 is the header line. A
// parse error is recorded as a test failure through reader.error(), and the records read before it
// are still returned.
std::vector<std::vector<std::string>> rows(const std::string& text) {
    calc::CsvReader reader(text);
    calc::CsvRecord rec;
    std::vector<std::vector<std::string>> out;
    while (reader.next(rec))
        out.push_back(rec.cells);
    EXPECT_EQ(reader.error(), "");
    return out;
}

// Finds a cell's index by its exact header name. A missing name records a failure and yields 0, so
// the caller goes on with the first column instead of indexing out of range.
std::size_t column(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

using CsvCalc = StoreTest;

TEST_F(CsvCalc, AnExportedFileGivesTheStoredResultsOfEachRun) {
    // Must stay equal to the --k 0.2 given on the command line below; otherwise the program would
    // calculate with another factor than the stored results did.
    const float k = 0.2f;
    {
        auto rs = openSet("Runs");
        rs->beginTransaction();
        for (int run = 2; run <= 30; ++run) {
            rs->addNew();
            calc::CalcInputs in;
            // The formulas spread the weather over the runs: run 2 gets 966 mb, -1 C and 14 %
            // humidity, run 30 gets 1050 mb, 55 C and 210 % 100 = 10 %.
            in.pressmb = std::to_string(960 + 3 * run);
            in.tempc = std::to_string(-5 + 2 * run);
            in.humid = std::to_string((run * 7) % 100);
            // Run 7 gets "1.07", run 12 gets "1.02", and runs 6, 12 and so on up to 30 would
            // differ: 12 % 6 is 0, so those multiples of 6 stay empty.
            in.prevhcf = run % 6 ? "1.0" + std::to_string(run % 10) : ""; // empty: becomes 1
            in.prevet = "10." + std::to_string(run);
            in.prevts = "1.2";
            in.classIndex = "10.4";
            in.tsratio = run % 5 ? "0.03" : ""; // empty: no TS prediction
            in.k = k;
            rs->setValue("run", std::to_string(run));
            rs->setValue("pressuremb", in.pressmb);
            rs->setValue("tempc", in.tempc);
            rs->setValue("humidity", in.humid);
            rs->setValue("prevhcf", in.prevhcf);
            rs->setValue("prevet", in.prevet);
            rs->setValue("prevts", in.prevts);
            rs->setValue("class", in.classIndex);
            rs->setValue("tsratio", in.tsratio);
            // A comma, quotes and a line break in one cell make the export quote it, and the
            // program must read and write it back intact.
            rs->setValue("comments", "run, \"" + std::to_string(run) + "\"\nsecond line");
            const calc::CalcResult r = calc::calculate(in);
            ASSERT_TRUE(r.ok()) << run;
            // The results go into the same record before update(), so the exported row already
            // holds the answers that the program's output is compared with.
            for (const auto& w : r.writes)
                rs->setValue(w.field, w.text);
            rs->update();
        }
        rs->commit();
    }
    auto rs = openSet("Runs", true);
    const fs::path exported = dir_.path() / "runs.csv";
    store::exportRunsCsv(*rs, exported);
    const fs::path out = dir_.path() / "out.csv";
#ifdef _WIN32
    // The folder's name may hold any script: the command goes to cmd.exe in UTF-16,
    // in a pair of quotes of its own that cmd.exe takes off.
    const std::wstring cmd = L"\"\"" + fs::path(DRAVLIN_CALC_EXE).wstring() + L"\" --csv \"" +
                             exported.wstring() + L"\" --k 0.2 > \"" + out.wstring() + L"\" 2> \"" +
                             (dir_.path() / "err.txt").wstring() + L"\"\"";
    ASSERT_EQ(_wsystem(cmd.c_str()), 0);
#else
    // Standard output becomes the CSV to compare, while messages go to err.txt so that they cannot
    // mix with the rows.
    const std::string cmd = "\"" + std::string(DRAVLIN_CALC_EXE) + "\" --csv \"" +
                            exported.string() + "\" --k 0.2 > \"" + out.string() + "\" 2> \"" +
                            (dir_.path() / "err.txt").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
#endif

    const auto before = rows(slurp(exported));
    const auto after = rows(slurp(out));
    // This has to stop the test on a mismatch, because the loop below indexes after[r] with the
    // row count of before.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]) << "the results fill the file's own columns";
    // Run 1 has no weather: no valid result, its row passes through unchanged.
    EXPECT_EQ(after[1], before[1]);
    for (std::size_t r = 2; r < before.size(); ++r) {
        SCOPED_TRACE("run " + before[r][column(before[0], "run")]);
        for (const char* f : {"relalt", "hcf", "prevhcf", "predet", "predts", "tsused"}) {
            const std::size_t c = column(before[0], f);
            EXPECT_EQ(after[r][c], before[r][c]) << f;
            // Two empty cells would compare equal, so this proves that a prediction was really
            // stored for the run.
            if (std::string(f) == "predet") {
                EXPECT_FALSE(before[r][c].empty());
            }
        }
        EXPECT_EQ(after[r], before[r]); // every other column passes through as well
    }
}

} // namespace
} // namespace storetest
