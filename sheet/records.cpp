// What the run sheet does to run records: EDIT inside one transaction, ADD one run
// after another, deleting, the comments window and the lane.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "calc/numbers.h"
#include "sheet/dialogs.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/messages.h"
#include "ui/textwrap.h"

namespace sheet {

namespace {
constexpr int kHighestRun = 32767;

QString sevenDigit(float v) {
    const auto t = calc::sevenDigitText(v);
    return t ? QString::fromStdString(*t) : QStringLiteral("0");
}
} // namespace

bool RunSheet::guard(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const store::DamagedError& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    } catch (const store::Error& e) {
        ui::showMessage(this,
                        QStringLiteral("The run database could not be read or written.\n%1")
                            .arg(QString::fromStdString(e.what())),
                        ui::MessageIcon::Warning);
        return false;
    }
}

// Back in VIEW: the set read-only and reloaded on the whole run database, its last run
// shown and counted.
void RunSheet::showLastRunReadOnly() {
    guard([&] {
        rs_->dropPending();
        rs_->setReadOnly(true);
        rs_->reload();
        rs_->moveLast();
        showCurrent();
        updateCounterFromSet();
    });
}

// --- EDIT ------------------------------------------------------------------------

void RunSheet::returnToRun(std::optional<int> run, int position) {
    if (run && rs_->findFirstRun(*run))
        return;
    if (position < 0 || position >= rs_->recordCount()) {
        rs_->moveLast();
        return;
    }
    rs_->moveFirst();
    for (int i = 0; i < position; ++i)
        rs_->moveNext();
}

int RunSheet::lastRunNumber() const {
    const auto shown = calc::readStrict(controlText(QStringLiteral("run")).toStdString());
    if (shown) {
        if (const auto n = calc::roundToInt16(*shown))
            return *n;
    }
    // Never a failed reading: the largest number any run holds.
    const auto largest = db_.largestRunNumber(rs_->table());
    if (!largest)
        return 0;
    if (*largest >= kHighestRun)
        return kHighestRun;
    return calc::roundToInt16(*largest).value_or(0);
}

void RunSheet::enterEdit() {
    const bool ok = guard([&] {
        const auto n = storedRunNumber();
        const int at = rs_->position();
        rs_->setReadOnly(false);
        rs_->reload();
        returnToRun(n, at);
        rs_->beginTransaction();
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
    try {
        rs_->dropPending();
        if (db_.inTransaction())
            rs_->rollback();
    } catch (const store::Error&) {
    }
    applyMode(Mode::View);
    showLastRunReadOnly();
}

void RunSheet::saveClicked() {
    if (mode_ == Mode::Add)
        saveAdd();
    else if (mode_ == Mode::Edit)
        saveEdit();
}

void RunSheet::saveEdit() {
    std::optional<int> n;
    int at = -1;
    try {
        n = storedRunNumber();
        at = rs_->position();
        flushControls();
        if (rs_->hasPending())
            rs_->update();
        rs_->commit();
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
    applyMode(Mode::View);
    guard([&] {
        rs_->setReadOnly(true);
        rs_->reload();
        rs_->moveLast();
        rs_->moveFirst();
        returnToRun(n, at);
        showCurrent();
        updateCounterFromSet();
    });
}

void RunSheet::cancelEdits() {
    if (mode_ != Mode::Edit)
        return;
    applyMode(Mode::View);
    const auto n = storedRunNumber();
    const int at = rs_->position();
    guard([&] {
        rs_->dropPending();
        rs_->rollback();
    });
    guard([&] {
        rs_->setReadOnly(true);
        rs_->reload();
        returnToRun(n, at);
        showCurrent();
    });
}

void RunSheet::deleteRecord() {
    if (mode_ != Mode::Edit || !rs_->hasCurrent())
        return;
    if (rs_->recordCount() <= 1) {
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
        const auto ts = rs_->singleValue("tscalcd");
        const auto pred = rs_->singleValue("predcalcd");
        rs_->dropPending();
        rs_->deleteCurrent();
        rs_->movePrevious();
        if (rs_->bof()) {
            // The first record went: the record now first takes over the constants.
            rs_->moveNext();
            if (rs_->hasCurrent()) {
                rs_->setSingleValue("tscalcd", ts);
                rs_->setSingleValue("predcalcd", pred);
                rs_->update();
            }
        }
        showCurrent();
    });
}

// --- ADD -------------------------------------------------------------------------

void RunSheet::enterAdd() {
    const bool ok = guard([&] {
        rs_->setReadOnly(false);
        rs_->reload();
        rs_->moveLast();
        showCurrent();
        beginNewRun(lastRunNumber());
    });
    if (!ok || mode_ != Mode::Add) {
        applyMode(Mode::View);
        showLastRunReadOnly();
    }
}

// Starts the run after `lastRun`: its number, the TS ratio from the tuning constant,
// today's date. Run numbers end at the highest 16-bit number.
void RunSheet::beginNewRun(int lastRun) {
    newRunStored_ = false;
    if (lastRun >= kHighestRun) {
        ui::showMessage(this,
                        QStringLiteral("Run %1 is the highest run number: no further run can be "
                                       "added to this run database.")
                            .arg(kHighestRun),
                        ui::MessageIcon::Warning);
        quitAdd();
        return;
    }
    rs_->addNew();
    showCurrent();
    setControlText(QStringLiteral("run"), QString::number(lastRun + 1));
    setControlText(QStringLiteral("tsratio"), sevenDigit(tsRatio_));
    datePicker_->setDate(clock_.today());
}

void RunSheet::saveAdd() {
    guard([&] {
        flushControls();
        if (rs_->hasPending())
            rs_->update();
        newRunStored_ = false;
        rs_->moveLast();
        showCurrent();
        updateCounterFromSet();
        beginNewRun(lastRunNumber());
    });
}

void RunSheet::quitAdd() {
    if (mode_ != Mode::Add)
        return;
    applyMode(Mode::View);
    guard([&] {
        rs_->dropPending();
        if (newRunStored_) {
            // A baseline copy stored the new run early; it goes with the rest of it.
            rs_->moveLast();
            if (rs_->hasCurrent())
                rs_->deleteCurrent();
            newRunStored_ = false;
        }
    });
    showLastRunReadOnly();
}

// --- Comments and lane -------------------------------------------------------------

void RunSheet::openComments() {
    CommentsDialog dialog(ui::boxText(commentsBox_), this);
    if (dialog.exec() != QDialog::Accepted)
        return; // the close box stores nothing
    if (rs_->isReadOnly() || !rs_->hasCurrent())
        return; // VIEW and QUERY: the text is dropped
    setControlText(QStringLiteral("comments"), dialog.text());
    if (mode_ == Mode::Edit) {
        // Written at once, inside the edit transaction.
        guard([&] {
            flushControls();
            rs_->update();
        });
    }
    // ADD: the text belongs to the run being entered and is stored with it.
}

void RunSheet::laneChosen() {
    if (showing_)
        return;
    setControlText(QStringLiteral("lane"), laneBox_->currentText());
}

// --- Exit ----------------------------------------------------------------------------

void RunSheet::exitProgram() {
    if (exiting_)
        return;
    exiting_ = true;
    // Nothing pending is stored; an open edit is not committed.
    try {
        rs_->dropPending();
        if (db_.inTransaction())
            rs_->rollback();
        rs_->close();
    } catch (const store::Error&) {
    }
    emit exitRequested();
    close();
}

} // namespace sheet
