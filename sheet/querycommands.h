// Query by example: the run sheet itself is the query form. The query key makes the
// blank binding, "Start Query" selects the runs matching the examples typed, "Return to
// D/B" binds the whole run database again; the query boxes follow the record shown
// while in QUERY. What the examples select is decided without the window
// (queryexamples.h); these only show it.
#pragma once

namespace sheet {

class RunSheet;

struct QueryCommands {
    static void queryKey(RunSheet& sheet);
    static void startQuery(RunSheet& sheet);
    static void showQueryBoxes(RunSheet& sheet);
    static void returnToDatabase(RunSheet& sheet);
};

} // namespace sheet
