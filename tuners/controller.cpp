/*
 * Carries runs from the run sheet into a visible tuner window, and accepted constants back into
 * the run database and the sheet. Actions found by name on the sheet lead to open() or to one of
 * the two imports, which pick their window through importTarget() and hand it rows of text. A
 * tuner's accept signal leads to storeConstant(), and the sheet takes the new constant only after
 * that write has succeeded. open() and closed() work as a pair on the sheet's menus. The two
 * window pointers are shared by all of this and are null until a tuner is first opened.
 */
#include "tuners/controller.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numbers.h"
#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"
#include "ui/messages.h"

namespace tuners {

namespace {

// The run sheet's control behind each field an import fills, in the order written.
struct Source {
    const char* field;
    const char* control;
};
// dbname has no entry, as its value is the name of the bound run database and not the text of a
// control.
constexpr Source kSources[] = {
    {"pressuremb", "pressmb"},
    {"pressurehg", "presshg"},
    {"tempc", "tempc"},
    {"tempf", "tempf"},
    {"wetbulbc", "wetbulb"},
    {"wetbulbf", "wetbulbf"},
    {"run", "run"},
    {"racedate", "datepick"},
    {"hcf", "hcf"},
    {"tsused", "tsused"},
    {"quarter", "quarter"},
    {"humidity", "humid"},
    {"predet", "predet"},
    {"tsratio", "tsratio"},
    {"predts", "predts"},
    {"prevts", "prevts"},
    {"prevet", "prevet"},
    {"prevhcf", "prevhcf"},
    {"class", "class"},
};

// A new import field that importShown() does not treat by itself needs an entry in kSources;
// without one this gives null and the sheet is asked for a control with an empty name.
const char* controlOf(const std::string& field) {
    for (const auto& s : kSources)
        if (field == s.field)
            return s.control;
    return nullptr;
}

// An empty box becomes a null in the tuner's row, so a missing value is not kept as empty text.
std::optional<std::string> orNull(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

} // namespace

// Text that is no real date, such as '2026-02-30', gives none, just as empty text does. The result
// follows the default locale and does not sort by date, so importRecordSet() compares the stored
// form before it converts.
std::optional<std::string> tunerDateText(const std::string& iso) {
    const QDate d = QDate::fromString(QString::fromStdString(iso), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return QLocale().toString(d, QLocale::ShortFormat).toStdString();
}

TunerController::TunerController(sheet::RunSheet& sheet, store::Database& db, QObject* parent)
    : QObject(parent), sheet_(sheet), db_(db) {
    setObjectName(QStringLiteral("tunerController"));
    // The actions must exist on the sheet by now: a name that is not found is passed over without
    // a message, and that entry then does nothing here.
    auto hook = [this](const char* name, auto slot) {
        if (auto* a = sheet_.findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    hook("mnutstuner", [this] { openThrottleStopTuner(); });
    hook("mnupredtuner", [this] { openPredictionTuner(); });
    hook("export", [this] { importShown(); });
    hook("all", [this] { importRecordSet(ImportScope::All); });
    hook("prior", [this] { importRecordSet(ImportScope::Prior); });
    hook("post", [this] { importRecordSet(ImportScope::Post); });
    // Cancel Edits takes back whatever the tuners wrote during the edit as well.
    rollbackListener_ = db_.onRollback([this] {
        // The windows are looked up at each rollback, so one opened after this listener was added
        // is reached too.
        for (TunerWindow* w : {window(Kind::Ts), window(Kind::Pred)})
            if (w)
                w->afterRollback();
    });
}

// The listener captures this, so it has to go before the controller does, and the database must
// still be alive here. The windows are children of the sheet and can outlive the controller; they
// are cut off while the members closed() uses still exist.
TunerController::~TunerController() {
    db_.removeRollbackListener(rollbackListener_);
    for (TunerWindow* w : {window(Kind::Ts), window(Kind::Pred)})
        if (w)
            disconnect(w, nullptr, this, nullptr);
}

ThrottleStopTuner* TunerController::throttleStopTuner() const {
    return ts_.data();
}
PredictionTuner* TunerController::predictionTuner() const {
    return pred_.data();
}

// Gives null for a tuner not opened so far or already destroyed, since the QPointers clear
// themselves. Callers have to check.
TunerWindow* TunerController::window(Kind kind) const {
    return kind == Kind::Ts ? static_cast<TunerWindow*>(ts_.data())
                            : static_cast<TunerWindow*>(pred_.data());
}

void TunerController::refreshFromFile() {
    // Takes in windows that exist but are hidden, so a tuner opened again later does not show old
    // rows.
    for (TunerWindow* w : {window(Kind::Ts), window(Kind::Pred)})
        if (w)
            w->reloadFromFile();
}

void TunerController::openThrottleStopTuner() {
    open(Kind::Ts);
}
void TunerController::openPredictionTuner() {
    open(Kind::Pred);
}

// Creates the window on first use and reuses it afterwards. A tuner that already holds data pulls
// the sheet back to the database that data came from, so one tuner does not mix runs of two
// sources.
void TunerController::open(Kind kind) {
    if (sheet_.mode() != sheet::Mode::View)
        return; // the entries are usable in VIEW only
    TunerWindow* w = window(kind);
    if (!w) {
        if (kind == Kind::Ts) {
            ts_ = new ThrottleStopTuner(db_, &sheet_);
            connect(ts_, &ThrottleStopTuner::acceptRequested, this, &TunerController::acceptRatio);
            w = ts_;
        } else {
            pred_ = new PredictionTuner(db_, &sheet_);
            connect(pred_, &PredictionTuner::acceptRequested, this,
                    &TunerController::acceptExponent);
            w = pred_;
        }
        connect(w, &TunerWindow::closing, this, [this, kind] { closed(kind); });
        // Loaded only when created. A window that is reused keeps its contents and is just put
        // back in table order below.
        w->load();
    }
    if (kind == Kind::Ts)
        ts_->returnToTableOrder();
    else
        w->refreshInTableOrder();

    if (const auto source = w->sourceName()) {
        const auto names = db_.runDatabases();
        // A source deleted meanwhile cannot be bound: the sheet stays where it is and the
        // window opens as for an empty tuner.
        if (std::find(names.begin(), names.end(), source->toStdString()) != names.end()) {
            const QString tuner = kind == Kind::Ts ? QStringLiteral("Throttle Stop Tuner")
                                                   : QStringLiteral("ET Predictor Tuner");
            ui::showMessage(
                &sheet_,
                QStringLiteral("The %1 is currently loaded with data from the '").arg(tuner) +
                    *source +
                    QStringLiteral("' database. You can only add further data from "
                                   "this source. If you wish to use data from another "
                                   "source, first clear the tuner."));
            try {
                // A failed bind is reported but does not stop the opening; the sheet's current
                // database is read again at the end.
                sheet_.bindRunDatabase(*source);
            } catch (const store::Error& e) {
                ui::showMessage(&sheet_, QString::fromStdString(e.what()),
                                ui::MessageIcon::Warning);
            }
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
    setMenus(kind);
    // Read after the bind above, so the window gets the name of the database the sheet really
    // ended up on.
    w->setSourceName(sheet_.currentRunDatabase());
}

// Keeps the user from changing the run database, or opening the second tuner, while this one is in
// use. closed() takes these steps back, so a menu added here must be added there as well.
void TunerController::setMenus(Kind opened) {
    if (auto* db = sheet_.findChild<QMenu*>(QStringLiteral("mnudbase"))) {
        db->setEnabled(false);
        db->menuAction()->setEnabled(false);
    }
    const QString other =
        opened == Kind::Ts ? QStringLiteral("mnupredtuner") : QStringLiteral("mnutstuner");
    if (auto* a = sheet_.findChild<QAction*>(other))
        a->setEnabled(false);
}

void TunerController::closed(Kind kind) {
    // Outside VIEW the mode keeps the menus off; the next return to VIEW turns them on.
    // The other tuner, still open, keeps the Database menu off as its opening did.
    if (sheet_.mode() != sheet::Mode::View)
        return;
    TunerWindow* other = window(kind == Kind::Ts ? Kind::Pred : Kind::Ts);
    // A window that was closed but still exists counts as not open. With the throttle stop tuner
    // closing and the prediction tuner visible, the Database menu stays off while the prediction
    // entry comes on.
    const bool otherOpen = other && other->isVisible();
    if (auto* db = sheet_.findChild<QMenu*>(QStringLiteral("mnudbase"))) {
        db->setEnabled(!otherOpen);
        db->menuAction()->setEnabled(!otherOpen);
    }
    const QString otherEntry =
        kind == Kind::Ts ? QStringLiteral("mnupredtuner") : QStringLiteral("mnutstuner");
    if (auto* a = sheet_.findChild<QAction*>(otherEntry))
        a->setEnabled(true);
}

// The throttle stop tuner wins if both are visible. With neither visible the imports return
// without a message.
TunerWindow* TunerController::importTarget() const {
    if (ts_ && ts_->isVisible())
        return ts_;
    if (pred_ && pred_->isVisible())
        return pred_;
    return nullptr;
}

// Takes the texts as the controls show them and not the stored record, so an import of the shown
// run does not read the record set.
void TunerController::importShown() {
    TunerWindow* target = importTarget();
    if (!target || !sheet_.showsRun())
        return;
    const auto& fields = target->importFields();
    std::vector<std::optional<std::string>> row;
    row.reserve(fields.size());
    for (const auto& f : fields) {
        if (f == "dbname") {
            row.push_back(orNull(sheet_.currentRunDatabase()));
        } else if (f == "racedate") {
            const QString iso = sheet_.shownText(QStringLiteral("datepick"));
            row.push_back(iso.isEmpty() ? std::nullopt : tunerDateText(iso.toStdString()));
        } else {
            row.push_back(orNull(sheet_.shownText(QString::fromLatin1(controlOf(f)))));
        }
    }
    target->importRows(fields, {row});
}

void TunerController::importRecordSet(ImportScope scope) {
    TunerWindow* target = importTarget();
    store::RecordSet& runs = sheet_.recordSet();
    if (!target || !sheet_.showsRun() || runs.recordCount() == 0)
        return; // no run to copy: nothing happens
    // The date of the run shown, taken before anything moves.
    const std::string snapshot = sheet_.shownText(QStringLiteral("datepick")).toStdString();
    // Changes typed into the run shown reach the record set as a move would take them.
    sheet_.showLastRun();

    const auto& fields = target->importFields();
    // The window's field order rules the row; dbname is left out because it is not a field of the
    // run.
    std::vector<std::string> read; // the run fields behind the import's fields
    // Counts positions in read, not in fields: for dbname, run, racedate it becomes 1. The
    // window's fields must include racedate, as the loop below uses this index for each row.
    int dateColumn = -1;
    for (const auto& f : fields) {
        if (f == "dbname")
            continue;
        if (f == "racedate")
            dateColumn = static_cast<int>(read.size());
        read.push_back(f);
    }
    std::vector<store::RecordSet::Row> rows;
    try {
        // All runs are read before the tuner is touched, so a store error leaves it as it was.
        rows = runs.rows(read);
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return;
    }
    const std::optional<std::string> source = orNull(sheet_.currentRunDatabase());
    std::vector<std::vector<std::optional<std::string>>> copies;
    copies.reserve(rows.size());
    for (const auto& r : rows) {
        const auto& date = r.values[static_cast<std::size_t>(dateColumn)];
        // Dates compare as dates ('YYYY-MM-DD' sorts as the date does). A run is left out
        // only when both dates are known and it lies on the wrong side.
        if (scope != ImportScope::All && date && !snapshot.empty()) {
            // A run on the very day of the shown run passes both tests: with 2026-06-13 shown, a
            // run of that date is taken by Prior and by Post alike.
            if (scope == ImportScope::Prior && *date > snapshot)
                continue;
            if (scope == ImportScope::Post && *date < snapshot)
                continue;
        }
        std::vector<std::optional<std::string>> copy;
        copy.reserve(fields.size());
        // Moves on only for fields that were read, which keeps it in step with r.values when
        // dbname is passed over.
        std::size_t k = 0;
        for (const auto& f : fields) {
            if (f == "dbname") {
                copy.push_back(source);
                continue;
            }
            const auto& v = r.values[k++];
            if (f == "racedate")
                copy.push_back(v ? tunerDateText(*v) : std::nullopt);
            else
                copy.push_back(v && !v->empty() ? v : std::nullopt);
        }
        copies.push_back(std::move(copy));
    }
    target->importRows(fields, copies);
}

// Writes the constant into the first record of the sheet's current run database, through a record
// set of its own so that the sheet's position is not moved. False means nothing was accepted and
// the user has been told; the caller must then leave the constants in memory alone.
bool TunerController::storeConstant(const char* field, float value) {
    const QString name = sheet_.currentRunDatabase();
    try {
        store::RecordSet first(db_);
        first.setSource(name.toStdString());
        first.setReadOnly(false);
        first.reload();
        // Checked before moveFirst(), since an empty database has no record to carry the value.
        if (first.recordCount() == 0) {
            ui::showMessage(&sheet_, QStringLiteral("The run database '") + name +
                                         QStringLiteral("' holds no run to keep the value in. "
                                                        "The stored value is unchanged."));
            return false;
        }
        first.moveFirst();
        first.setSingleValue(field, value);
        first.update();
        return true;
    } catch (const store::Error& e) {
        ui::showMessage(&sheet_, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
}

void TunerController::afterAccept() {
    // The accept functions have already turned EDIT away; in any other mode but VIEW the sheet is
    // not made to show its run again.
    if (sheet_.mode() == sheet::Mode::View)
        sheet_.showLastRun();
}

void TunerController::acceptRatio(const QString& text) {
    const auto v = calc::readStrict(text.toStdString());
    // The range is checked while the value is still a double, because converting one beyond float
    // is undefined. A text such as 1e39 is refused with the same message as one that is no number.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) {
        ui::showMessage(ts_, QStringLiteral("The Throttle Stop Ratio in the box is not a number, "
                                            "so it cannot be accepted. The stored ratio is "
                                            "unchanged."));
        return;
    }
    // Cancel Edits rolls back what was written during the edit, so a ratio stored now could vanish
    // from the file while the sheet went on using it.
    if (sheet_.mode() == sheet::Mode::Edit) {
        ui::showMessage(ts_, QStringLiteral("The run sheet is in EDIT mode. Save or cancel the "
                                            "edits first, then accept the value again."));
        return;
    }
    const float ratio = static_cast<float>(*v);
    if (!storeConstant("tscalcd", ratio))
        return;
    // The setter takes both constants, so the exponent in use is passed back unchanged.
    sheet_.setTuningConstants(ratio, sheet_.predExponentConstant());
    afterAccept();
}

// The mirror of acceptRatio() for a value that arrives as a float, so there is no text to read or
// range to check.
void TunerController::acceptExponent(float exponent) {
    if (sheet_.mode() == sheet::Mode::Edit) {
        ui::showMessage(pred_, QStringLiteral("The run sheet is in EDIT mode. Save or cancel the "
                                              "edits first, then accept the value again."));
        return;
    }
    if (!storeConstant("predcalcd", exponent))
        return;
    sheet_.setTuningConstants(sheet_.tsRatioConstant(), exponent);
    afterAccept();
}

} // namespace tuners
