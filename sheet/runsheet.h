// The run sheet (Form1): the main window showing one run of the current run database.
#pragma once

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/formbinder.h"
#include "sheet/formrules.h"
#include "sheet/runform.h"
#include "sheet/session.h"
#include "sheet/sheetwidgets.h"
#include "ui/clock.h"

namespace sheet {
struct TunerEntry;
}

// The store types it names come declared with the session (sheet/session.h).

namespace sheet {

class AirPanel;
class FileCommands;
struct SheetControl;
struct SheetPanel;

// Which runs an export takes: the run shown, or runs of the record set by the date of
// the run shown.
enum class ExportScope { Shown, All, Prior, Post };

// The texts Calculate left in the fields the report card's advice is built from.
struct CalculatedTexts {
    QString predet;
    QString predts;
    QString prevts;
    QString tsused;
    QString tsratio;
};

class RunSheet : public QMainWindow, private SheetWidgets {
    Q_OBJECT
public:
    // `clock` gives the date of new runs (and of anything printed).
    explicit RunSheet(store::Database& db, ui::Clock clock = {}, QWidget* parent = nullptr);
    ~RunSheet() override;

    // Builds the catalogue and binds the first run database (last run shown, VIEW).
    // False when the file holds no run database it can bind; the racer has been told.
    bool load();

    Mode mode() const { return session_.mode(); }
    // The run database bound to the sheet (the caption of `dbname`).
    QString currentRunDatabase() const;
    // Tuning constants held in memory while a run database is bound.
    float tsRatioConstant() const { return session_.tsRatio(); }
    float predExponentConstant() const { return session_.predExponent(); }
    void setTuningConstants(float tscalcd, float predcalcd);

    // --- For the tuners beside the sheet (app/tunercontroller.cpp) --------------------
    // The run shown as a tuner import takes it: every field a tuner may take (the
    // `tuner` column of fields.h) with the text its control shows, empty for none;
    // `racedate` as 'YYYY-MM-DD'.
    std::map<std::string, std::string> shownRunFields() const;
    // The date of the run shown; a null date when it has none.
    QDate shownDate() const;
    // The Database menu on or off while a tuner window is open (the mode rule turns it
    // on again on the next return to VIEW).
    void setDatabaseMenuEnabled(bool on);
    // One of the File menu's tuner entries (an index as tunerEntry gives) on or off.
    void setTunerEntryEnabled(std::size_t entry, bool on);
    // The File menu's entry with `entry`'s objectName (kTunerEntries are made with the
    // menu); another is made before Exit, on in VIEW only, as its last tuner entry.
    std::size_t tunerEntry(const TunerEntry& entry);
    // The sheet shows a run: a current record, and in QUERY a result being browsed.
    bool showsRun() const;
    // Shows the last run of the record set as the navigator's last key does (changes
    // typed in EDIT are handed to the record set first); in ADD the new run stays.
    void showLastRun();

    // Binds the run database `name` as the Database menu does (VIEW only).
    void bindRunDatabase(const QString& name);

    // The run at `position` of the record set shown, as the navigator would reach it;
    // VIEW only (false, the sheet unmoved, in any other mode). The Run Log asks it.
    bool showRunAt(int position);

    // A run database just made goes last in the Database menu (until the next start).
    void addRunDatabaseEntry(const QString& name);
    // The Database menu read afresh from the file (as after a deletion); the current
    // run database, its record, counter and constants stay.
    void rebuildDatabaseMenu();

    // The state and work the sheet shows: its record set (the whole run database, or a
    // query's selection while one is browsed), the catalogue, the mode. Other windows
    // read it; they never keep a position in its set across a change (recordSetChanged).
    Session& session() { return session_; }
    const Session& session() const { return session_; }
    const ui::Clock& clock() const { return clock_; }

    // Adds an entry to the File menu after the entries already there, before Exit.
    QAction* addFileEntry(const QString& text, const QString& objectName);

    QSize sizeHint() const override;
    // A hint beside `predts` (the report card's TS setting for a breakout risk): text
    // only, never a field; cleared whenever another record is shown.
    void setPredictionHint(const QString& text);

signals:
    // The export key was pressed (Shown) or one of its menu's entries chosen.
    void exportRequested(sheet::ExportScope scope);
    // A tuner entry of the File menu was chosen (its index, kTunerEntries first).
    void tunerRequested(std::size_t entry);
    // The sheet went into another mode (or was put in the one it was in again).
    void modeChanged(sheet::Mode mode);
    // A run database was deleted or the whole file restored from a back-up: windows
    // showing tuner tables or run database names read them again.
    void runDatabasesChanged();
    // E&xit was chosen (or the window closed), after the racer agreed to drop any typed
    // work: the program ends at once, nothing pending is stored.
    void exitRequested();
    // The record counter was set: a run database bound, runs saved, a query result or
    // the whole run database bound again.
    void recordSetChanged();
    // Another record (or the same one read again) is shown: the Run Log marks it.
    void runShown();
    // Calculate wrote its results; the texts it left in the fields the advice reads.
    void calculated(const sheet::CalculatedTexts& texts);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window is built by SheetBuilder (sheetbuilder.cpp) from the layout tables.
    friend class SheetBuilder;

    // The run shown (runsheet.cpp): the form loaded from the session's current record
    // and shown through the binder, with the marks and notes of a run just shown;
    // without `reload` the form as a rule has just loaded and written it.
    void showCurrent(bool reload = true);
    // A control by a name from fields.h (controlOf, queryBoxOf), so the code never
    // spells an objectName of its own. Its text is the form's value for a box showing a
    // field, the widget's own otherwise; writing a box's text is a write of the sheet's
    // own.
    QWidget* control(std::string_view name) const;
    QString controlText(std::string_view name) const;
    void setControlText(std::string_view name, const QString& text);

    // Modes and the record counter (modes.cpp).
    void applyMode(Mode mode);
    void showMode();
    void showModeControls();
    void setCounter(int count);
    void updateCounterFromSet();
    void viewKey();
    void editKey();
    void addKey();
    // The navigator's four keys.
    using Move = store::Step;
    void navigate(Move move);
    void setTunerMenusEnabled(bool on);

    // Records (records.cpp).
    void enterEdit();
    void enterAdd();
    void beginNewRun(int lastRun);
    // False when the racer chose not to save (the cursor is in the box asked about).
    bool saveClicked();
    void saveEdit();
    void saveAdd();
    void cancelEdits();
    void quitAdd();
    void deleteRecord();
    void openComments();
    void endEditTransaction();
    void exitProgram();
    bool guard(const std::function<void()>& step);
    void showLastRunReadOnly();
    void showStoredOrNothing(std::optional<int> run, const QString& runDatabase);

    // Query by example (querycommands.h, query.cpp).
    friend struct QueryCommands;
    // Keyboard flow (sheetlayout.cpp).
    void focusFirstField();
    void markCurrentDatabase();

    // Catalogue and the Database menu (catalogue in runsheet.cpp).
    void fillDatabaseMenu();
    void databaseEntryChosen(int index);

    // Entry rules and Calculate (entry.cpp): the keys and the focus of the boxes run
    // the form's rules; the window shows what they say.
    friend class EntryKeys;
    void leaveBox(std::string_view field);
    bool finishEntryInFocus();
    void calculate();

    // Calculate's results and what is said under them (results.cpp): the note under
    // the results, results older than the readings, predictions no car can run, the
    // air of the readings shown, and Save's question for a slip figure that is no number.
    void installResults();
    void setResultsNote(const QString& text);
    void clearResultMarks();
    void markUnrunnableResults();
    void resultsInputChanged();
    void showAirOfReadings();
    // Only the boxes typed into since the run was shown, with `typedOnly`.
    bool slipFiguresMaySave(bool typedOnly = false);
    ResultsState results_; // what the last Calculate (or the run shown) left, against the readings

    // "From Log...": a reading of the weather meter's log into the weather boxes
    // through their entry rules (weatherlog.cpp).
    void openWeatherLog();

    // Create, delete, back-up keys, the restore entry and runs in and out as CSV
    // (filecommands.*): the window side of the session's work on the whole file.
    friend class FileCommands;
    FileCommands* fileCommands_ = nullptr;

    // Baseline (baseline.cpp).
    void optionDoubleClicked(int which);
    // False when no baseline came of it (the racer was told why).
    bool runNumberLookup(bool fromEnter);
    void showSameRunAfterCopy();
    void optionsFollowFlags();

    // Printing: the print key's entries (printcommands.*).
    friend struct PrintCommands;
    // File > Undo Last Change (undocommand.h, undo.cpp).
    friend struct UndoCommand;

    // Nothing typed is dropped without a question (guardcommands.h, guards.cpp).
    friend struct GuardCommands;

    // Marks and notes that tell without stopping (marks.cpp): number boxes whose text is
    // no number, values changed in VIEW, the range an entry rule kept, how the baseline
    // buttons are used.
    void installMarks();
    void refreshMarks();
    void controlChanged(QWidget* w);
    void showRangeNote(const std::string& note);
    void clearRangeNote();
    QObject* actionWatcher_ = nullptr; // on the application, for the range note
    bool rangeNoteFresh_ = false;      // shown by the focus change under way

    ui::Clock clock_;
    // The state and work the sheet shows (session.h).
    Session session_;
    RunNumberBox runNumberBox_; // when leaving the run-number box looks the run up
    bool exiting_ = false;

    // The run shown, and its boxes tied to it (what is typed, what the rules write).
    RunForm form_;
    FormBinder binder_;
};

} // namespace sheet
