// What the run sheet does to run records: EDIT inside one transaction, ADD one run
// after another, deleting, the comments window and the lane.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "sheet/controlstate.h"
#include "sheet/dialogs.h"
#include "sheet/fields.h"
#include "sheet/guardcommands.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/messages.h"
#include "ui/storestep.h"
#include "ui/textwrap.h"

namespace sheet {

bool RunSheet::guard(const std::function<void()>& step) {
    return ui::runStoreStep(this, step,
                            {QStringLiteral("The run database could not be read or written.\n%1"),
                             QStringLiteral("%1")});
}

// Back in VIEW: the set read-only and reloaded on the whole run database, its last run
// shown and counted.
void RunSheet::showLastRunReadOnly() {
    // The run on the sheet, should the reload fail: it is then shown as the file holds it.
    bool numbered = false;
    const int shownRun = controlText(std::string_view("run")).toInt(&numbered);
    const QString runDatabase = currentRunDatabase();
    const bool shown = guard([&] {
        session_.toLastRun();
        showCurrent();
        updateCounterFromSet();
    });
    if (!shown)
        showStoredOrNothing(numbered ? std::optional<int>(shownRun) : std::nullopt, runDatabase);
}

// The reload failed (the message said so): the sheet shows the run as the file holds
// it, read by itself, or where even that fails nothing, so it never shows in VIEW what
// was typed but is not stored.
void RunSheet::showStoredOrNothing(std::optional<int> run, const QString& runDatabase) {
    std::optional<std::vector<std::optional<std::string>>> stored;
    if (run && !runDatabase.isEmpty()) {
        std::vector<std::string> fields;
        fields.reserve(kRunFields.size());
        for (const auto& f : kRunFields)
            fields.emplace_back(f.field);
        try {
            stored = session_.storedRun(runDatabase, *run, fields);
        } catch (const store::Error&) {
        }
    }
    form_.load(stored ? *stored : std::vector<std::optional<std::string>>{});
    refreshMarks();
}

// --- EDIT ------------------------------------------------------------------------

void RunSheet::enterEdit() {
    const bool ok = guard([&] {
        session_.enterEdit();
        showCurrent();
    });
    if (!ok) {
        // Could not open the run database for editing: stay in VIEW, nothing open.
        applyMode(Mode::View);
        showLastRunReadOnly();
    }
}

// Ends a failed edit: the transaction never stays open, the sheet returns to VIEW on
// what the file holds.
void RunSheet::endEditTransaction() {
    session_.abandonEdit();
    showMode();
    showLastRunReadOnly();
}

bool RunSheet::saveClicked() {
    if (!usableNow(ModeControl::Save, session_))
        return true;
    // The lane box is finished like any box: a click on Save never leaves it.
    binder_.takeLane();
    if (!finishEntryInFocus() || !slipFiguresMaySave())
        return false;
    // Save tells its two behaviours apart by the add key: usable means ADD.
    if (usableNow(ModeControl::AddKey, session_))
        saveAdd();
    else
        saveEdit();
    return true;
}

void RunSheet::saveEdit() {
    Session::Place at;
    try {
        form_.flush();
        at = session_.saveEdit();
    } catch (const store::BusyError&) {
        // Nothing is lost: the edit transaction stays open with every change in it.
        ui::showMessage(this,
                        QStringLiteral("The database file is busy: another program is reading "
                                       "it. Your changes are kept; press Save again when that "
                                       "program has finished."),
                        ui::MessageIcon::Warning);
        return;
    } catch (const store::Error& e) {
        ui::showMessage(this,
                        QStringLiteral("The changes could not be saved; the run database is as "
                                       "it was before editing.\n%1")
                            .arg(QString::fromStdString(e.what())),
                        ui::MessageIcon::Warning);
        endEditTransaction();
        return;
    }
    showMode();
    guard([&] {
        session_.afterSave(at);
        showCurrent();
        updateCounterFromSet();
    });
}

void RunSheet::cancelEdits() {
    if (!usableNow(ModeControl::CancelEdits, session_))
        return;
    applyMode(Mode::View);
    const auto at = session_.place();
    guard([&] { session_.rollbackEdit(); });
    guard([&] {
        session_.reopenAt(at);
        showCurrent();
    });
}

void RunSheet::deleteRecord() {
    if (!session_.canDeleteRecord())
        return;
    if (session_.isOnlyRun()) {
        // The first record carries the tuning constants; with no other run to take
        // them over, the last run of a run database stays.
        ui::showMessage(this,
                        QStringLiteral("The only run of a run database cannot be deleted: it "
                                       "carries the tuning constants."),
                        ui::MessageIcon::Warning);
        return;
    }
    DeleteRecordDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guard([&] {
        session_.deleteRecord();
        showCurrent();
    });
}

// --- ADD -------------------------------------------------------------------------

void RunSheet::enterAdd() {
    const bool ok = guard([&] {
        session_.enterAdd();
        showCurrent();
        beginNewRun(session_.lastRunNumber());
    });
    if (!ok || session_.mode() != Mode::Add) {
        applyMode(Mode::View);
        showLastRunReadOnly();
    }
}

// Starts the run after `lastRun`: its number, the TS ratio from the tuning constant,
// today's date. Run numbers end at the highest 16-bit number.
void RunSheet::beginNewRun(int lastRun) {
    if (!session_.beginNewRun(lastRun)) {
        ui::showMessage(this,
                        QStringLiteral("Run %1 is the highest run number: no further run can be "
                                       "added to this run database.")
                            .arg(kHighestRun),
                        ui::MessageIcon::Warning);
        quitAdd();
        return;
    }
    showCurrent();
}

void RunSheet::saveAdd() {
    guard([&] {
        form_.flush();
        session_.saveAdd();
        showCurrent();
        updateCounterFromSet();
        beginNewRun(session_.lastRunNumber());
    });
}

void RunSheet::quitAdd() {
    if (!usableNow(ModeControl::QuitAdd, session_))
        return;
    applyMode(Mode::View);
    guard([&] { session_.quitAdd(); });
    showLastRunReadOnly();
}

// --- Comments and lane -------------------------------------------------------------

void RunSheet::openComments() {
    CommentsDialog dialog(ui::boxText(commentsBox_), this);
    if (dialog.exec() != QDialog::Accepted)
        return; // the close box stores nothing
    if (!session_.takesValues())
        return; // VIEW and QUERY: the text is dropped
    setControlText(controlOf("comments"), dialog.text());
    if (session_.writesAtOnce()) {
        // Written at once, inside the edit transaction.
        guard([&] {
            form_.flush();
            session_.writeAtOnce();
        });
    }
    // ADD: the text belongs to the run being entered and is stored with it.
}

// --- Exit ----------------------------------------------------------------------------

void RunSheet::exitProgram() {
    if (exiting_ || !GuardCommands::mayDropTypedWork(*this, true))
        return;
    exiting_ = true;
    // Nothing pending is stored; an open edit is not committed.
    session_.close();
    emit exitRequested();
    close();
}

} // namespace sheet
