/*
 * Fills the tuner windows with runs from the run sheet and carries the constants accepted in them
 * back to the run database. A menu request from the sheet reaches open, which makes the window on
 * first use; an export request reaches importShown or importSelection, which write to the first
 * visible tuner. A selection is copied inside the store where the fields allow it, otherwise
 * through rows read and converted here, under the same date and scope rules. kinds_, entries_ and
 * windows_ run in parallel: one index, the kind, names a tuner in all three.
 */
#include "app/tunercontroller.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>

#include "chartwindows/views.h"
#include "sheet/modetable.h"
#include "store/database.h"
#include "store/error.h"
#include "ui/messages.h"
#include "ui/placement.h"

namespace app {

namespace {

// Empty text becomes null, so a field left blank reaches the tuner as no value rather than as a
// string of no length.
std::optional<std::string> orNull(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

// The field treated apart from the others: its text is turned from ISO into the short form, and
// the Prior and Post scopes compare it.
constexpr std::string_view kDateField = "racedate";

} // namespace

// The text follows the program's default locale, so the same day can read differently under
// another locale. It is for the tuner's rows only; comparisons are made on the ISO text. An
// invalid date gives null.
std::optional<std::string> tunerDateText(const QDate& date) {
    if (!date.isValid())
        return std::nullopt;
    return QLocale().toString(date, QLocale::ShortFormat).toStdString();
}

// Works out what to read from the run table for a tuner taking `fields`. The source field is
// dropped, since its value is the database's name and no column of a run. The date is added at the
// end when the tuner does not take it, because the scope still needs it. For fields a, source, b
// the result is a, b, racedate with dateColumn 2; for racedate, source, b it is racedate, b with
// dateColumn 0.
ImportRead importRead(std::span<const std::string_view> fields) {
    ImportRead read;
    for (const auto f : fields)
        if (f != kSourceField)
            read.fields.emplace_back(f);
    const auto date = std::find(read.fields.begin(), read.fields.end(), kDateField);
    // When the date was not found this is the list's present length, which is just the place the
    // date gets when it is appended below. It has to be taken before the append, which may
    // invalidate the iterator.
    read.dateColumn = static_cast<std::size_t>(date - read.fields.begin());
    if (date == read.fields.end())
        read.fields.emplace_back(kDateField);
    return read;
}

// The long way of an import: picks the runs in scope and lays each out in the order of `fields`.
// The runs must have been read with importRead(fields).fields, as values are matched by position
// alone. `shown` is an ISO date, or empty when the run shown has none, and then no run is left
// out. The order of the runs is kept.
std::vector<std::vector<std::optional<std::string>>>
importRows(std::span<const std::string_view> fields,
           const std::vector<store::RecordRows::Row>& runs, sheet::ExportScope scope,
           const std::string& shown, const std::optional<std::string>& source) {
    const std::size_t dateColumn = importRead(fields).dateColumn;
    std::vector<std::vector<std::optional<std::string>>> copies;
    copies.reserve(runs.size());
    // A season's runs share few dates: each is put in the short form once.
    std::map<std::string, std::optional<std::string>, std::less<>> shortDates;
    // The reference returned points into the map and stays good, as later insertions do not move a
    // map's entries. Text that is no ISO date is kept as null, so it is not parsed again either.
    auto shortDate = [&](const std::string& iso) -> const std::optional<std::string>& {
        auto it = shortDates.find(iso);
        if (it == shortDates.end())
            it = shortDates
                     .emplace(iso, tunerDateText(
                                       QDate::fromString(QString::fromStdString(iso), Qt::ISODate)))
                     .first;
        return it->second;
    };
    for (const auto& r : runs) {
        const auto& date = r.values.at(dateColumn);
        // Dates compare as dates ('YYYY-MM-DD' sorts as the date does). A run is left out
        // only when both dates are known and it lies on the wrong side.
        if (scope != sheet::ExportScope::All && date && !shown.empty()) {
            // Runs of the shown day itself stay in under both scopes. With 2024-05-10 shown, Prior
            // drops 2024-05-11 and Post drops 2024-05-09, while 2024-05-10 passes either test.
            if (scope == sheet::ExportScope::Prior && *date > shown)
                continue;
            if (scope == sheet::ExportScope::Post && *date < shown)
                continue;
        }
        std::vector<std::optional<std::string>> copy;
        copy.reserve(fields.size());
        // Counts the columns read, not the fields written: the source field takes a place in the
        // copy but none in the row, so k stands still there. A date read only for the scope lies
        // past the last k and is not copied.
        std::size_t k = 0;
        for (const auto f : fields) {
            if (f == kSourceField) {
                copy.push_back(source);
                continue;
            }
            const auto& v = r.values.at(k++);
            if (f == kDateField)
                copy.push_back(v ? shortDate(*v) : std::nullopt);
            else
                copy.push_back(v && !v->empty() ? v : std::nullopt);
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The same import described as rules the store applies itself: for each field a fixed value or a
// column to copy from, a conversion for the date, and a test of which runs to keep. `shown` is an
// ISO date or empty, as for importRows.
ImportCopy importCopy(std::span<const std::string_view> fields, sheet::ExportScope scope,
                      const std::string& shown, const std::optional<std::string>& source) {
    ImportCopy copy;
    // As importRows: each date put in the short form once.
    auto shortDates =
        std::make_shared<std::map<std::string, std::optional<std::string>, std::less<>>>();
    for (const auto f : fields) {
        store::RecordRows::CopiedField c;
        c.field = std::string(f);
        if (f == kSourceField) {
            c.fixed = source;
        } else {
            c.from = std::string(f);
            // The conversion lives on in the returned copy after this function ends, so it shares
            // ownership of the date map; copies of the conversion use the same map.
            if (f == kDateField)
                c.convert = [shortDates](const std::optional<std::string>& iso) {
                    if (!iso)
                        return std::optional<std::string>();
                    auto it = shortDates->find(*iso);
                    if (it == shortDates->end())
                        it = shortDates
                                 ->emplace(*iso, tunerDateText(QDate::fromString(
                                                     QString::fromStdString(*iso), Qt::ISODate)))
                                 .first;
                    return it->second;
                };
        }
        copy.fields.push_back(std::move(c));
    }
    // With scope All, or no date shown, `keep` stays unset. Otherwise it mirrors importRows: a run
    // without a date is kept, and so is one of the shown day.
    if (scope != sheet::ExportScope::All && !shown.empty())
        copy.keep = [scope, shown](const std::optional<std::string>& date) {
            if (!date)
                return true;
            return scope == sheet::ExportScope::Prior ? !(*date > shown) : !(*date < shown);
        };
    return copy;
}

TunerController::TunerController(sheet::RunSheet& sheet, store::Database& db, QObject* parent)
    : TunerController(sheet, db, kTunerKinds, parent) {}

// Takes the kinds as a parameter; the constructor above passes kTunerKinds. windows_ gets one
// empty slot per kind here, and a slot is filled when its tuner is first opened.
TunerController::TunerController(sheet::RunSheet& sheet, store::Database& db,
                                 std::span<const TunerKind> kinds, QObject* parent)
    : QObject(parent), sheet_(sheet), db_(db), kinds_(kinds), windows_(kinds.size()) {
    setObjectName(QStringLiteral("tunerController"));
    // Entries are gathered in the order of the kinds, so that entries_[k] is the menu entry of
    // kinds_[k]. The request handler below relies on this to turn an entry back into a kind.
    for (const TunerKind& k : kinds_)
        entries_.push_back(sheet_.tunerEntry(k.menu));
    connect(&sheet_, &sheet::RunSheet::tunerRequested, this, [this](std::size_t entry) {
        for (std::size_t k = 0; k < kinds_.size(); ++k)
            if (entries_[k] == entry)
                open(k);
    });
    connect(&sheet_, &sheet::RunSheet::exportRequested, this, [this](sheet::ExportScope scope) {
        if (scope == sheet::ExportScope::Shown)
            importShown();
        else
            importSelection(scope);
    });
    // Cancel Edits takes back whatever the tuners wrote during the edit as well.
    rollbackListener_ = db_.onRollback([this] {
        for (std::size_t k = 0; k < windows_.size(); ++k)
            if (chartwindows::TunerView* w = view(k))
                w->afterRollback();
    });
}

// The rollback listener holds `this` and the database may outlive the controller, so it is taken
// off by hand. Tuner windows still alive are cut off too, or closing one later could call back
// into a destroyed controller.
TunerController::~TunerController() {
    db_.removeRollbackListener(rollbackListener_);
    for (const auto& w : windows_)
        if (w.widget)
            disconnect(w.widget, nullptr, this, nullptr);
}

namespace {

// What an import tells the racer in the tuner's status line: "3 runs taken from Runs."
QString takenText(std::size_t count, const QString& source) {
    return (count == 1 ? QStringLiteral("1 run") : QStringLiteral("%1 runs").arg(count)) +
           QStringLiteral(" taken from ") + source + QLatin1Char('.');
}

} // namespace

// Null for an index out of range, for a tuner not yet opened and for one whose widget is gone.
QWidget* TunerController::window(std::size_t kind) const {
    return kind < windows_.size() ? windows_[kind].widget.data() : nullptr;
}

// The view is handed out only while its widget exists, so callers need no check beyond the null
// one.
chartwindows::TunerView* TunerController::view(std::size_t kind) const {
    return window(kind) ? windows_[kind].view : nullptr;
}

void TunerController::refreshFromFile() {
    for (std::size_t k = 0; k < windows_.size(); ++k)
        if (chartwindows::TunerView* w = view(k))
            w->reloadFromFile();
}

// Brings up the tuner of this kind: makes it if need be, puts the sheet back on the source its
// data came from, then closes off the other tuners and the Database menu. A refusal, or windows
// that cannot be had, returns before any menu is touched.
void TunerController::open(std::size_t kind) {
    if (!sheet_.session().allows(sheet::FileWork::OpenTuner))
        return;
    const TunerKind& k = kinds_[kind];
    chartwindows::TunerView* w = view(kind);
    if (!w) {
        // The racer has been told when the windows cannot be had; the sheet goes on.
        const chartwindows::Windows* windows = source_(&sheet_);
        if (!windows)
            return;
        w = k.makeWindow(*windows, db_, &sheet_);
        windows_[kind] = {w->widget(), w};
        // Opened over the sheet, it leaves the mode word in sight where there is room.
        ui::keepInViewBeside(w->widget(), {QStringLiteral("modeStrip")});
        // Both callbacks carry the kind, not the view, so accept and closed look the window up
        // afresh when they run.
        w->onAccepted(this, [this, kind](float value) { accept(kind, value); });
        w->onClosing(this, [this, kind] { closed(kind); });
        w->load();
    }
    w->reopen();

    if (const auto source = w->sourceName()) {
        const auto names = db_.runDatabases();
        // A source deleted meanwhile cannot be bound: the sheet stays where it is and the
        // window opens as for an empty tuner.
        if (std::find(names.begin(), names.end(), source->toStdString()) != names.end()) {
            ui::showMessage(
                &sheet_,
                QStringLiteral("The %1 is currently loaded with data from the '").arg(qs(k.name)) +
                    *source +
                    QStringLiteral("' database. You can only add further data from "
                                   "this source. If you wish to use data from another "
                                   "source, first clear the tuner."));
            // A failed switch is reported and the opening goes on; the sheet then shows whatever
            // database it still has bound.
            try {
                sheet_.bindRunDatabase(*source);
            } catch (const store::Error& e) {
                ui::showMessage(&sheet_, QString::fromStdString(e.what()),
                                ui::MessageIcon::Warning);
            }
        }
    }
    QWidget* shown = w->widget();
    shown->show();
    shown->raise();
    shown->activateWindow();
    // While a tuner is open its source stays bound, and one tuner is filled at a time.
    sheet_.setDatabaseMenuEnabled(false);
    // This tuner's own entry is left as it is, so choosing it again comes back here and raises the
    // window.
    for (std::size_t other = 0; other < kinds_.size(); ++other)
        if (other != kind)
            sheet_.setTunerEntryEnabled(entries_[other], false);
    // Read after the switch above, so that the name handed over is that of the database the sheet
    // ended up on.
    w->setSourceName(sheet_.currentRunDatabase());
}

// Undoes the menu locks set by open when the tuner of this kind closes.
void TunerController::closed(std::size_t kind) {
    // Outside VIEW the mode keeps the menus off; the next return to VIEW turns them on.
    // Another tuner, still open, keeps the Database menu off as its opening did.
    if (!sheet::controlIn(sheet::ModeControl::TunerMenus, sheet_.mode()))
        return;
    bool otherOpen = false;
    for (std::size_t other = 0; other < kinds_.size(); ++other) {
        // The closing window is not asked whether it is visible, as it may still count as such at
        // this moment and would then keep the Database menu off. Its own entry needs no enabling,
        // since its opening did not disable it.
        if (other == kind)
            continue;
        if (QWidget* w = window(other); w && w->isVisible())
            otherOpen = true;
        sheet_.setTunerEntryEnabled(entries_[other], true);
    }
    sheet_.setDatabaseMenuEnabled(!otherOpen);
}

// The tuner an import goes to: the first visible one in the order of the kinds. A window that
// exists but is hidden does not count. A kind returned here has a live widget, which is why the
// importers use its view without a null check.
std::optional<std::size_t> TunerController::importTarget() const {
    for (std::size_t k = 0; k < windows_.size(); ++k)
        if (QWidget* w = window(k); w && w->isVisible())
            return k;
    return std::nullopt;
}

// Copies the one run on the sheet, with values taken from the sheet itself and not from the record
// set. The row is built in the order of the kind's fields, which is the order the names are passed
// in.
void TunerController::importShown() {
    const auto kind = importTarget();
    if (!kind || !sheet_.showsRun())
        return;
    chartwindows::TunerView* target = view(*kind);
    const auto fields = kinds_[*kind].fields;
    const auto run = sheet_.shownRunFields();
    std::vector<std::optional<std::string>> row;
    row.reserve(fields.size());
    for (const auto f : fields) {
        if (f == kSourceField)
            row.push_back(orNull(sheet_.currentRunDatabase().toStdString()));
        else if (f == kDateField)
            row.push_back(tunerDateText(sheet_.shownDate()));
        else
            row.push_back(orNull(run.at(std::string(f)))); // every field is there (tunerkinds.h)
    }
    if (target->importRows(std::vector<std::string>(fields.begin(), fields.end()), {row}))
        target->showStatus(takenText(1, sheet_.currentRunDatabase()));
}

// Copies the runs of the sheet's record set that lie in scope. The store's own copy is tried first
// and the row by row way second; both get the same date, scope and source.
void TunerController::importSelection(sheet::ExportScope scope) {
    const auto kind = importTarget();
    sheet::Session& runs = sheet_.session();
    if (!kind || !sheet_.showsRun() || runs.recordCount() == 0)
        return; // no run to copy: nothing happens
    // The date of the run shown, taken before anything moves.
    const QDate shown = sheet_.shownDate();
    // ISO text, to compare with the dates as stored. It must be settled before showLastRun below,
    // after which the sheet may stand on a run of another date. An invalid date gives empty text,
    // which switches the scope's test off.
    const std::string snapshot =
        shown.isValid() ? shown.toString(Qt::ISODate).toStdString() : std::string();
    // Changes typed into the run shown reach the record set as a move would take them.
    sheet_.showLastRun();

    chartwindows::TunerView* target = view(*kind);
    const auto fields = kinds_[*kind].fields;
    const auto source = orNull(sheet_.currentRunDatabase().toStdString());
    // One statement in the file where it stores what the rows read below would; a run
    // table that lacks a field goes the long way, which names it.
    const auto read = importRead(fields);
    // The list includes the date even for a tuner that does not take it, because the scope's test
    // reads that column.
    if (std::all_of(read.fields.begin(), read.fields.end(),
                    [&](const std::string& f) { return runs.recordsHaveField(f); })) {
        const auto copy = importCopy(fields, scope, snapshot, source);
        std::size_t taken = 0;
        // Three outcomes: true means stored, and the count is shown; false ends the import with no
        // status; no value at all means this way could not be taken, and the rows are read below.
        // The callback reports false when copyRecordsInto gives no count.
        const auto stored = target->importBy([&](store::RecordRows& into) {
            const auto n =
                runs.copyRecordsInto(into, copy.fields, std::string(kDateField), copy.keep);
            taken = n.value_or(0);
            return n.has_value();
        });
        if (stored) {
            if (*stored)
                target->showStatus(takenText(taken, sheet_.currentRunDatabase()));
            return;
        }
    }
    std::vector<store::RecordRows::Row> rows;
    try {
        // Read with the same importRead list that importRows works from, so that its positions
        // fit. An error here ends the import before the tuner has been given any row.
        rows = runs.recordRows(importRead(fields).fields);
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return;
    }
    const auto taken = importRows(fields, rows, scope, snapshot, source);
    // The count is that of the runs left after the scope's test, not of all the rows read.
    if (target->importRows(std::vector<std::string>(fields.begin(), fields.end()), taken))
        target->showStatus(takenText(taken.size(), sheet_.currentRunDatabase()));
}

// Returns true only when the value was stored. Otherwise the racer has already been told why, so
// the caller just stops.
bool TunerController::storeConstant(std::string_view field, float value) {
    const QString name = sheet_.currentRunDatabase();
    try {
        if (!sheet_.session().storeTuningConstant(field, value)) {
            ui::showMessage(&sheet_, QStringLiteral("The run database '") + name +
                                         QStringLiteral("' holds no run to keep the value in. "
                                                        "The stored value is unchanged."));
            return false;
        }
        return true;
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
}

// Takes a constant from a tuner in a fixed order: the run database first, then the sheet, then the
// tuner's own display. A value that could not be stored therefore shows up in neither of the other
// two.
void TunerController::accept(std::size_t kind, float value) {
    const TunerKind& k = kinds_[kind];
    if (!sheet_.session().allows(sheet::FileWork::AcceptConstant)) {
        ui::showMessage(window(kind),
                        QStringLiteral("The run sheet is in EDIT mode. Save or cancel the "
                                       "edits first, then accept the value again."));
        return;
    }
    if (!storeConstant(k.constant, value))
        return;
    k.take(sheet_, value);
    // Asked separately from the check above, as a mode may allow accepting a constant and yet not
    // allow the sheet to move to the last run.
    if (sheet_.session().allows(sheet::FileWork::ShowAcceptedConstant))
        sheet_.showLastRun();
    if (chartwindows::TunerView* w = view(kind))
        w->showAccepted(value);
}

} // namespace app
