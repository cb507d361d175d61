// A run database filled the way a racer's seasons leave it, for the benchmarks.
#pragma once

#include <string>

namespace store {
class Database;
}

namespace bench {

inline constexpr int kRuns = 32767;

// Adds runs 2..kRuns (after the first record) to `table`, in one transaction;
// `shift` moves the ETs so that two run databases differ.
void fillRuns(store::Database& db, const std::string& table, double shift = 0.0);

} // namespace bench
