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
#include "sheet/querycommands.h"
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

void QueryCommands::queryKey(RunSheet& s) {
    if (!keyStartsMode(Mode::Query, s.session_.mode()))
        return;
    s.applyMode(Mode::Query);
    ui::setHelpTopic(&s, QStringLiteral("query"));
    // The blank binding: a selection that holds no run, so every field shows empty.
    // Pressed again in QUERY it clears the examples and any result the same way.
    const bool blank = storeStep(&s, [&] { s.session_.blankQuery(); });
    if (blank) {
        s.showCurrent();
    } else {
        const RunForm::Loading showing(s.form_);
        s.form_.load(std::vector<std::optional<std::string>>{});
        for (auto* q : s.queryBoxes_)
            q->clear();
    }
    // The date takes part only once the racer ticks the box.
    s.dateTick_->setChecked(false);
    s.datePicker_->setDate(s.datePicker_->minimumDate());
    s.control(queryBoxOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

void QueryCommands::startQuery(RunSheet& s) {
    if (!usableNow(ModeControl::StartQuery, s.session_))
        return;
    s.binder_.takeLane();
    const auto conditions = queryConditions(
        [&s](std::string_view field) {
            const SheetControl* c = controlForField(field);
            if (c == nullptr)
                return QString();
            if (c->kind == ControlKind::Lane) {
                // The form holds the lane taken from the box; the box keeps it equal to
                // its text.
                return s.controlText(c->control).isEmpty() ? QString() : s.form_.value(c->field);
            }
            return s.controlText(exampleSource(*c));
        },
        s.dateTick_->isChecked() && s.datePicker_->date() != s.datePicker_->minimumDate()
            ? std::optional<QDate>(s.datePicker_->date())
            : std::nullopt);
    if (conditions.empty()) {
        ui::showMessage(&s, noMatchText());
        return;
    }
    int found = 0;
    const bool bound = storeStep(&s, [&] { found = s.session_.startQuery(conditions); });
    if (!bound)
        return;
    // Found or not, the sheet now shows the selection: its first run, or every field
    // empty again.
    s.showCurrent();
    if (found == 0) {
        ui::showMessage(&s, noMatchText());
        return;
    }
    s.showModeControls(); // browsing the runs found
    s.updateCounterFromSet();
}

void QueryCommands::showQueryBoxes(RunSheet& s) {
    for (auto* q : s.queryBoxes_) {
        const auto* c = sheetControl(q->objectName().toStdString());
        const auto v = c ? s.session_.value(c->field) : std::nullopt;
        q->setText(v ? QString::fromStdString(*v) : QString());
        q->setCursorPosition(0);
    }
    // The tick box shows whether the run shown has a date; a blank sheet has none.
    const QSignalBlocker quiet(s.dateTick_);
    s.dateTick_->setChecked(s.datePicker_->date() != s.datePicker_->minimumDate());
}

void QueryCommands::returnToDatabase(RunSheet& s) {
    if (!usableNow(ModeControl::ReturnToDatabase, s.session_))
        return;
    const std::optional<int> shownRun =
        runToReturnTo(s.controlText(queryBoxOf("run")), s.controlText(controlOf("run")));
    s.applyMode(Mode::View);
    ui::setHelpTopic(&s, QStringLiteral("run-sheet"));
    s.dateTick_->setChecked(false);
    storeStep(&s, [&] { s.session_.returnToDatabase(shownRun); });
    s.showCurrent();
    s.updateCounterFromSet();
    s.control(controlOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

} // namespace sheet
