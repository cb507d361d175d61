// A dozen known runs (and two the report leaves out), shared by the table tests of the
// figures and the test of the window that shows them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "report/stats.h"

namespace reporttest {

// Fields of each run, by run number 1..14. Every counted run was predicted to run its
// class index 10.4 at the setting used, so its miss and index miss are equal:
// 0.012, -0.004, 0.020, 0.008, (run 5 has no time slip), -0.010, 0.016, 0.004, 0,
// 0.024, (run 11 changed the setting with TS ratio 0), -0.002, 0.010, 0.006.
inline std::vector<std::map<std::string, std::string>> dozenRunFields() {
    const char* quarter[] = {"10.412", "10.396", "10.42",  "10.408", "",       "10.39", "10.416",
                             "10.404", "10.4",   "10.424", "10.43",  "10.398", "10.41", "10.406"};
    std::vector<std::map<std::string, std::string>> runs;
    for (int i = 1; i <= 14; ++i) {
        std::map<std::string, std::string> r = {
            {"run", std::to_string(i)},
            {"quarter", quarter[i - 1]},
            {"class", "10.4"},
            {"predet", "10.4"},
            {"prevts", "1.2"},
            {"tsused", "1.2"},
            {"tsratio", "0.03"},
            {"hcf", "1." + std::string(i < 10 ? "0" : "") + std::to_string(i)},
        };
        if (i == 3) { // 0.06 s more TS at 0.03 s per 0.01 s: 0.02 s slower than 10.38
            r["predet"] = "10.38";
            r["tsused"] = "1.26";
        }
        if (i == 7) // no TS ratio, setting as the baseline: the prediction stands
            r["tsratio"] = "0";
        if (i == 11) { // no TS ratio and another setting: nothing to compare with
            r["tsratio"] = "0";
            r["tsused"] = "1.3";
        }
        runs.push_back(r);
    }
    return runs;
}

inline std::vector<report::RunTexts> dozenRuns() {
    std::vector<report::RunTexts> out;
    for (auto& r : dozenRunFields())
        out.push_back({r["run"], r["quarter"], r["class"], r["predet"], r["prevts"], r["tsused"],
                       r["tsratio"], r["hcf"]});
    return out;
}

// A bracket season, worked by hand: a car without a class index or a throttle stop, every
// run predicted at 11.5. Runs 1..12 miss by (1/4 ET - 11.5)
//   +0.03 -0.02 +0.01 0 +0.05 -0.01 +0.02 -0.04 +0.01 +0.02 -0.03 +0.04,
// sorted -0.04 -0.03 -0.02 -0.01 0 +0.01 +0.01 +0.02 +0.02 +0.03 +0.04 +0.05.
// Run 13's time slip is a typo and run 14 has none: both left out.
inline std::vector<std::map<std::string, std::string>> bracketSeasonFields() {
    const char* quarter[] = {"11.53", "11.48", "11.51", "11.5",  "11.55", "11.49", "11.52",
                             "11.46", "11.51", "11.52", "11.47", "11.54", "1o.52", ""};
    std::vector<std::map<std::string, std::string>> runs;
    for (int i = 1; i <= 14; ++i)
        runs.push_back(
            {{"run", std::to_string(i)}, {"quarter", quarter[i - 1]}, {"predet", "11.5"}});
    return runs;
}

inline std::vector<report::RunTexts> bracketSeason() {
    std::vector<report::RunTexts> out;
    for (auto& r : bracketSeasonFields())
        out.push_back({r["run"], r["quarter"], "", r["predet"], "", "", "", ""});
    return out;
}

} // namespace reporttest
