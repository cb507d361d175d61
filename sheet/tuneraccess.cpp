// What the tuner windows need of the run sheet beyond its public state.
#include <QFrame>

#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace sheet {

bool RunSheet::showsRun() const {
    // In QUERY the navigator comes on only once a query has found runs to browse.
    return rs_->hasCurrent() && (mode_ != Mode::Query || navigator_->isEnabled());
}

void RunSheet::showLastRun() {
    if (mode_ == Mode::Add)
        return;
    navigate(Move::Last);
}

} // namespace sheet
