// Joins the run sheet and the Run Log: the File menu entry (and its key) that opens the
// log over the sheet's record set, the log following that set as the sheet saves,
// deletes, imports, switches, queries and restores, and a row clicked showing its run
// on the sheet (in VIEW; in the other modes the sheet stays where it is). The sheet
// knows nothing of the log.
#pragma once

#include <QObject>
#include <QPointer>

#include "sheet/runlogwindow.h"

namespace sheet {
class RunSheet;
} // namespace sheet

namespace app {

class RunLog : public QObject {
    Q_OBJECT
public:
    // Adds "Run Log..." (`mnurunlog`, Ctrl+L) to the sheet's File menu; lives as long as
    // the sheet (its parent).
    explicit RunLog(sheet::RunSheet& sheet);

    // The open Run Log, null when none is open.
    sheet::RunLogWindow* window() const { return window_.data(); }
    void open();

private:
    void follow(bool changedAll);

    sheet::RunSheet& sheet_;
    QPointer<sheet::RunLogWindow> window_;
    bool queued_ = false;
    bool queuedAll_ = false;
};

} // namespace app
