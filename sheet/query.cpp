// Query by example: the run sheet itself is the query form. The query key binds the
// sheet to an empty selection (every field blank), the racer types examples, "Start
// Query" selects the runs whose fields begin with them and "Return to D/B" goes back
// to the whole run database. The run database stays read-only throughout.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <functional>
#include <string_view>

#include "sheet/controlstate.h"
#include "sheet/fields.h"
#include "sheet/queryexamples.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/storestep.h"

namespace sheet {

namespace {

QString noMatchText() {
    return QStringLiteral("There are no records matching your query");
}

// A failure of the store while querying: the racer learns that the run database
// could not be read, never the store's own wording.
bool storeStep(QWidget* parent, const std::function<void()>& step) {
    return ui::runStoreStep(parent, step, {QStringLiteral("The run database could not be read.")});
}

} // namespace

void RunSheet::queryKey() {
    if (!keyStartsMode(Mode::Query, session_.mode()))
        return;
    applyMode(Mode::Query);
    ui::setHelpTopic(this, QStringLiteral("query"));
    // The blank binding: a selection that holds no run, so every field shows empty.
    // Pressed again in QUERY it clears the examples and any result the same way.
    const bool blank = storeStep(this, [&] { session_.blankQuery(); });
    if (blank) {
        showCurrent();
    } else {
        const RunForm::Loading showing(form_);
        form_.load(std::vector<std::optional<std::string>>{});
        for (auto* q : queryBoxes_)
            q->clear();
    }
    // The date takes part only once the racer ticks the box.
    dateTick_->setChecked(false);
    datePicker_->setDate(datePicker_->minimumDate());
    control(queryBoxOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

void RunSheet::startQuery() {
    if (!usableNow(ModeControl::StartQuery, session_))
        return;
    binder_.takeLane();
    const auto conditions = queryConditions(
        [this](std::string_view field) {
            const SheetControl* c = controlForField(field);
            if (c == nullptr)
                return QString();
            if (c->kind == ControlKind::Lane) {
                // The form holds the lane taken from the box; the box keeps it equal to
                // its text.
                return controlText(c->control).isEmpty() ? QString() : form_.value(c->field);
            }
            return controlText(exampleSource(*c));
        },
        dateTick_->isChecked() && datePicker_->date() != datePicker_->minimumDate()
            ? std::optional<QDate>(datePicker_->date())
            : std::nullopt);
    if (conditions.empty()) {
        ui::showMessage(this, noMatchText());
        return;
    }
    int found = 0;
    const bool bound = storeStep(this, [&] { found = session_.startQuery(conditions); });
    if (!bound)
        return;
    // Found or not, the sheet now shows the selection: its first run, or every field
    // empty again.
    showCurrent();
    if (found == 0) {
        ui::showMessage(this, noMatchText());
        return;
    }
    showModeControls(); // browsing the runs found
    updateCounterFromSet();
}

void RunSheet::showQueryBoxes() {
    for (auto* q : queryBoxes_) {
        const auto* c = sheetControl(q->objectName().toStdString());
        const auto v = c ? session_.value(c->field) : std::nullopt;
        q->setText(v ? QString::fromStdString(*v) : QString());
        q->setCursorPosition(0);
    }
    // The tick box shows whether the run shown has a date; a blank sheet has none.
    const QSignalBlocker quiet(dateTick_);
    dateTick_->setChecked(datePicker_->date() != datePicker_->minimumDate());
}

void RunSheet::returnToDatabase() {
    if (!usableNow(ModeControl::ReturnToDatabase, session_))
        return;
    const std::optional<int> shownRun =
        runToReturnTo(controlText(queryBoxOf("run")), controlText(controlOf("run")));
    applyMode(Mode::View);
    ui::setHelpTopic(this, QStringLiteral("run-sheet"));
    dateTick_->setChecked(false);
    storeStep(this, [&] { session_.returnToDatabase(shownRun); });
    showCurrent();
    updateCounterFromSet();
    control(controlOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

} // namespace sheet
