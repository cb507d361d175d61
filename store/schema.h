// The layout version of a database file (PRAGMA user_version) and the ordered steps that
// bring an older file up to the program's own, so that a later version can add a table
// to a racer's existing file instead of refusing it.
//
// Version 1 is the layout every file of ours has had: the two tuner tables and the run
// databases, which the checks at opening require. A file of version 0 (made before
// versions were counted, or by another tool) that passes those checks has that layout
// too and is taken as version 1: nothing is written to it on its account. A file newer
// than the program is refused at opening (database.cpp).
#pragma once

#include <span>
#include <string_view>

#include "store/runtable.h"

namespace store {

class Database;

struct SchemaStep {
    int from;              // the version the step starts from; it leaves the file at from + 1
    std::string_view what; // named in the message when the step fails
    void (*apply)(Database& db);
};

// The program's steps, oldest first (none yet: every file is at version 1).
std::span<const SchemaStep> schemaSteps();

// The version a file is taken to be at: its user_version, and 1 for 0.
int schemaVersion(Database& db);

// Runs the steps a file needs, in order, as one transaction that also writes the new
// version; a file that needs none is not written at all. Throws store::Error naming the
// step when one fails, with the file left as it was.
void upgradeSchema(Database& db);
// The same with a list of steps of the caller's (tests). Besides the steps, a tuner table
// of `tuners` that came with a version the file is below is made as the file passes it.
void upgradeSchema(Database& db, std::span<const SchemaStep> steps,
                   std::span<const TunerTable> tuners = kTunerTables);

} // namespace store
