// The four modes of the run sheet shown: the keys, menus and buttons as the mode table
// has them, the navigator, and the record counter.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "sheet/controlstate.h"
#include "sheet/fields.h"
#include "sheet/modetable.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace sheet {

void RunSheet::applyMode(Mode mode) {
    form_.beginMode();
    session_.setMode(mode);
    showMode();
}

// The mode label, and the keys, menus and buttons as the mode table has them for the
// session's mode.
void RunSheet::showMode() {
    const Mode mode = session_.mode();
    const auto caption = modeCaption(mode);
    modeLabel_->setText(QString::fromLatin1(caption.data(), qsizetype(caption.size())));
    showModeControls();
    emit modeChanged(mode);
}

void RunSheet::showModeControls() {
    const Mode mode = session_.mode();
    for (const ModeRule& rule : kModeTable) {
        const ControlState state = controlState(rule, mode, session_.browsesQueryResult());
        const bool on = state.usable;
        const auto apply = [&](auto* target) {
            if (rule.effect != ModeEffect::Enabled)
                target->setVisible(state.shown);
            if (rule.effect != ModeEffect::Visible)
                target->setEnabled(state.usable);
        };
        switch (rule.control) {
        case ModeControl::ViewKey:
            apply(keys_[QStringLiteral("view")]);
            break;
        case ModeControl::EditKey:
            apply(keys_[QStringLiteral("edit")]);
            break;
        case ModeControl::AddKey:
            apply(keys_[QStringLiteral("add")]);
            break;
        case ModeControl::QueryKey:
            apply(keys_[QStringLiteral("query")]);
            break;
        case ModeControl::TunerMenus:
            setTunerMenusEnabled(on);
            break;
        case ModeControl::Calculate:
            apply(calculateButton_);
            break;
        case ModeControl::Navigator:
            apply(navigator_);
            break;
        case ModeControl::DeleteRecord:
            apply(deleteButton_);
            break;
        case ModeControl::Save:
            apply(saveButton_);
            break;
        case ModeControl::QuitAdd:
            apply(quitAddButton_);
            break;
        case ModeControl::CancelEdits:
            apply(cancelEditsButton_);
            break;
        case ModeControl::StartQuery:
            apply(startQueryButton_);
            break;
        case ModeControl::ReturnToDatabase:
            apply(returnButton_);
            break;
        case ModeControl::QueryBoxes:
            for (auto* q : queryBoxes_)
                apply(q);
            break;
        case ModeControl::QueryCovered:
            for (auto* c : queryCovered_)
                apply(c);
            break;
        case ModeControl::DateTick:
            apply(dateTick_);
            break;
        case ModeControl::WeatherLog:
            apply(weatherLogButton_);
            break;
        }
    }
}

void RunSheet::setTunerMenusEnabled(bool on) {
    dbMenuAction_->setEnabled(on);
    dbMenu_->setEnabled(on);
    for (QAction* e : tunerEntries_)
        e->setEnabled(on);
}

void RunSheet::setCounter(int count) {
    recordCounter_->setText(QString::number(count));
    emit recordSetChanged();
}

void RunSheet::updateCounterFromSet() {
    setCounter(session_.records().recordCount());
}

void RunSheet::viewKey() {
    if (!keyStartsMode(Mode::View, session_.mode()))
        return;
    applyMode(Mode::View);
    guard([&] {
        session_.reopenAt(session_.place());
        showCurrent();
    });
    control(controlOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

void RunSheet::editKey() {
    // The key stays enabled in EDIT; pressing it again opens no second transaction.
    if (!keyStartsMode(Mode::Edit, session_.mode()))
        return;
    applyMode(Mode::Edit);
    enterEdit();
}

void RunSheet::addKey() {
    // The key stays enabled in ADD; pressing it again keeps the run being entered.
    if (!keyStartsMode(Mode::Add, session_.mode()))
        return;
    applyMode(Mode::Add);
    enterAdd();
}

// Navigator keys: first, previous, next, last.
void RunSheet::navigate(Move move) {
    if (session_.takesValues()) {
        // The lane box is finished like any box: a click on the navigator never leaves it.
        binder_.takeLane();
        if (!finishEntryInFocus())
            return;
    }
    // In EDIT moving on stores the run left, and Save then commits it unasked.
    if (stepStoresTheRunLeft(session_) && !slipFiguresMaySave(true))
        return;
    guard([&] {
        form_.flush();
        session_.step(move);
        showCurrent();
    });
}

} // namespace sheet
