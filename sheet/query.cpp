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

#include "sheet/fields.h"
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
    if (session_.mode() != Mode::View && session_.mode() != Mode::Query)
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

std::vector<store::PrefixCondition> RunSheet::queryExamples() {
    std::vector<store::PrefixCondition> conditions;
    for (const std::size_t i : kQueryOrder) {
        const SheetControl& c = kSheetControls[i];
        const std::string_view name = exampleSource(c);
        QString example;
        switch (c.kind) {
        case ControlKind::Date:
            // The day itself, in the form the field is stored in: no short date form
            // of the system comes into it.
            if (dateTick_->isChecked() && datePicker_->date() != datePicker_->minimumDate())
                example = datePicker_->date().toString(Qt::ISODate);
            break;
        case ControlKind::Lane:
            // The form holds the lane taken from the box; the box keeps it equal to its text.
            if (!controlText(name).isEmpty())
                example = form_.value(c.field);
            break;
        default:
            example = controlText(name);
            break;
        }
        if (!example.isEmpty())
            conditions.push_back(
                {std::string(c.field), example.toStdString(), store::PrefixKind::Example});
    }
    return conditions;
}

void RunSheet::startQuery() {
    if (session_.mode() != Mode::Query || !startQueryButton_->isEnabled())
        return;
    binder_.takeLane();
    const auto conditions = queryExamples();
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
    navigator_->setEnabled(true);
    startQueryButton_->setEnabled(false);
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
    if (session_.mode() != Mode::Query)
        return;
    // A selected run is shown when the run number box holds its number.
    std::optional<int> shownRun;
    if (!controlText(queryBoxOf("run")).isEmpty()) {
        bool ok = false;
        const int n = controlText(controlOf("run")).toInt(&ok);
        if (ok)
            shownRun = n;
    }
    applyMode(Mode::View);
    ui::setHelpTopic(this, QStringLiteral("run-sheet"));
    dateTick_->setChecked(false);
    storeStep(this, [&] { session_.returnToDatabase(shownRun); });
    showCurrent();
    updateCounterFromSet();
    control(controlOf("pressuremb"))->setFocus(Qt::OtherFocusReason);
}

} // namespace sheet
