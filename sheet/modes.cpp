// The four modes of the run sheet as one state machine: which keys, menus and buttons
// are usable in each, the navigator, and the record counter.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace sheet {

namespace {
const char* modeText(Mode m) {
    switch (m) {
    case Mode::View:
        return "VIEW";
    case Mode::Edit:
        return "EDIT";
    case Mode::Add:
        return "ADD";
    case Mode::Query:
        return "QUERY";
    }
    return "";
}
} // namespace

void RunSheet::applyMode(Mode mode) {
    mode_ = mode;
    const bool view = mode == Mode::View;
    const bool edit = mode == Mode::Edit;
    const bool add = mode == Mode::Add;
    const bool query = mode == Mode::Query;

    modeLabel_->setText(QString::fromLatin1(modeText(mode)));
    keys_[QStringLiteral("view")]->setEnabled(view);
    keys_[QStringLiteral("edit")]->setEnabled(view || edit);
    keys_[QStringLiteral("add")]->setEnabled(view || add);
    keys_[QStringLiteral("query")]->setEnabled(view || query);
    setTunerMenusEnabled(view);

    calculateButton_->setEnabled(edit || add);
    navigator_->setEnabled(view || edit);
    deleteButton_->setEnabled(edit);
    saveButton_->setEnabled(edit || add);
    quitAddButton_->setEnabled(add);
    cancelEditsButton_->setEnabled(edit);

    startQueryButton_->setVisible(query);
    startQueryButton_->setEnabled(query);
    returnButton_->setVisible(query);
    returnButton_->setEnabled(query);
    for (auto* q : queryBoxes_)
        q->setVisible(query);
    for (auto* c : queryCovered_)
        c->setVisible(!query);
    dateTick_->setVisible(query);
    emit modeChanged(mode);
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
    setCounter(rs_->recordCount());
}

std::optional<int> RunSheet::storedRunNumber() const {
    if (!rs_->hasCurrent() || rs_->isNewPending())
        return std::nullopt;
    const auto v = rs_->storedValue("run");
    if (!v)
        return std::nullopt;
    bool ok = false;
    const int n = QString::fromStdString(*v).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void RunSheet::viewKey() {
    if (mode_ != Mode::View)
        return;
    applyMode(Mode::View);
    guard([&] {
        const auto n = storedRunNumber();
        const int at = rs_->position();
        rs_->setReadOnly(true);
        rs_->reload();
        returnToRun(n, at);
        showCurrent();
    });
    controls_.value(QStringLiteral("pressmb"))->setFocus(Qt::OtherFocusReason);
}

void RunSheet::editKey() {
    // The key stays enabled in EDIT; pressing it again opens no second transaction.
    if (mode_ != Mode::View)
        return;
    applyMode(Mode::Edit);
    enterEdit();
}

void RunSheet::addKey() {
    // The key stays enabled in ADD; pressing it again keeps the run being entered.
    if (mode_ != Mode::View)
        return;
    applyMode(Mode::Add);
    enterAdd();
}

// Navigator keys: first, previous, next, last.
void RunSheet::navigate(Move move) {
    guard([&] {
        flushControls();
        rs_->step(move);
        showCurrent();
    });
}

} // namespace sheet
