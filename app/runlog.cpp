#include "app/runlog.h"

#include <QAction>
#include <QKeySequence>
#include <QTimer>

#include "sheet/runlogwindow.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace app {

RunLog::RunLog(sheet::RunSheet& sheet) : QObject(&sheet), sheet_(sheet) {
    QAction* entry =
        sheet_.addFileEntry(QStringLiteral("Run &Log..."), QStringLiteral("mnurunlog"));
    // Ctrl+L is no key a text box, the combo box or the date box keeps for itself.
    entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    entry->setShortcutContext(Qt::WindowShortcut);
    connect(entry, &QAction::triggered, this, &RunLog::open);
    connect(&sheet_, &sheet::RunSheet::recordSetChanged, this, [this] { follow(false); });
    connect(&sheet_, &sheet::RunSheet::modeChanged, this, [this] { follow(false); });
    // The navigator moved: the row of the run shown is marked.
    connect(&sheet_, &sheet::RunSheet::runShown, this, [this] { follow(false); });
    // A restore brings back another file's runs under the same names.
    connect(&sheet_, &sheet::RunSheet::runDatabasesChanged, this, [this] { follow(true); });
}

void RunLog::open() {
    if (!window_) {
        // A window of its own beside the sheet (not modal), gone when closed so each
        // opening starts afresh.
        window_ = new sheet::RunLogWindow(
            sheet_.session().records(), [this] { return sheet_.currentRunDatabase(); },
            sheet_.clock(), &sheet_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // The sheet moves only in VIEW; in the other modes it refuses.
        connect(window_, &sheet::RunLogWindow::runChosen, &sheet_,
                [this](int position) { sheet_.showRunAt(position); });
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Once shown, at its size: the run the sheet shows in view and marked.
    if (sheet_.session().records().isBound())
        window_->followPosition(sheet_.session().records().position());
}

void RunLog::follow(bool changedAll) {
    if (!window_)
        return;
    // Once the sheet's own work is done: a mode change comes before its reload.
    queuedAll_ = queuedAll_ || changedAll;
    if (queued_)
        return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        const bool all = queuedAll_;
        queuedAll_ = false;
        if (!window_)
            return;
        window_->sync(all);
        if (sheet_.session().records().isBound())
            window_->followPosition(sheet_.session().records().position());
    });
}

} // namespace app
