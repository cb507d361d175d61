// The runs the run sheet's tests start from, shared by the tests through the window and
// those of the session alone, so both read the same figures.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sheettest {

using RunFields = std::map<std::string, std::string>; // field -> text

// Runs 1..n with plausible weather and time slips; run i has quarter "10.5i" etc.
inline std::vector<RunFields> sampleRuns(int n) {
    std::vector<RunFields> runs;
    for (int i = 1; i <= n; ++i) {
        RunFields r;
        r["run"] = std::to_string(i);
        r["pressuremb"] = std::to_string(1000 + i);
        r["tempc"] = std::to_string(15 + i);
        r["humidity"] = "50";
        r["hcf"] = "1.0" + std::to_string(i);
        r["quarter"] = "10.5" + std::to_string(i);
        r["tsused"] = "1." + std::to_string(i);
        r["tsratio"] = "0.03";
        r["class"] = "10.4";
        r["racedate"] = "2026-05-" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        r["lane"] = i % 2 ? "L" : "R";
        r["option3"] = "1";
        r["option1"] = "0";
        r["option2"] = "0";
        runs.push_back(r);
    }
    return runs;
}

} // namespace sheettest
