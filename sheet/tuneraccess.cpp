// What the tuner windows need of the run sheet beyond its public state.
#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace sheet {

bool RunSheet::showsRun() const {
    // In QUERY only once a query has found runs to browse.
    return session_.showsRun();
}

void RunSheet::showLastRun() {
    if (session_.mode() == Mode::Add)
        return;
    navigate(Move::Last);
}

} // namespace sheet
