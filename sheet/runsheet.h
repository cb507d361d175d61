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

#include "calc/sheetentry.h"
#include "sheet/session.h"
#include "ui/clock.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class QWidget;

class QPainter;

namespace calc {
struct WeatherTexts;
}

namespace sheet::printing {
struct PageTexts;
} // namespace sheet::printing

namespace sheet {
struct TunerEntry;
}

// The store types it names come declared with the session (sheet/session.h).

namespace sheet {

class AirPanel;
class FileCommands;
struct SheetControl;
struct SheetPanel;
struct WeatherLogChoice;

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

class RunSheet : public QMainWindow {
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

    // The widest texts a control shows within the valid ranges (its box is at least as
    // wide as each of them); empty for controls without such a rule.
    static QStringList widestTexts(const QString& control);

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (runsheet.cpp).
    void buildUi();
    void buildToolbar();
    void buildMenus();
    // The panels and their columns, made from the table of controls (fields.h).
    QWidget* buildColumn(int column);
    QGroupBox* buildPanel(const SheetPanel& panel);
    QWidget* makeControl(const SheetControl& c);
    QWidget* makeCaption(const SheetControl& c, QWidget* control);
    QWidget* makeCell(const SheetControl& c, QWidget* control);
    QWidget* makeDateRow();
    QWidget* buildSideColumn();
    QGroupBox* buildSlipBand(QGroupBox* b, const std::vector<const SheetControl*>& rows);
    QWidget* buildModeStrip();
    QLineEdit* makeEdit(const QString& name, int width = 90);
    QLabel* makeResultLabel(const QString& name);
    QLabel* makeHiddenLabel(const QString& name);
    QLineEdit* makeQueryBox(const QString& name, const QString& field);
    void setTabOrderChain();

    // Bound controls (binding.cpp).
    struct Bound {
        QString field;
        QWidget* widget;
        std::optional<std::string> shown; // value as last loaded from the record
        // What the control held once the record was shown: only a control whose text
        // differs from it was changed (by the racer or a command) and is written.
        std::optional<std::string> displayed;
    };
    void bind(QWidget* widget, const QString& field);
    void showCurrent();
    void flushControls();
    QString controlText(const QString& name) const;
    void setControlText(const QString& name, const QString& text);
    // The same by a name from fields.h (controlOf, hiddenLabelOf, queryBoxOf), so the
    // code never spells an objectName of its own.
    QWidget* control(std::string_view name) const;
    QString controlText(std::string_view name) const;
    void setControlText(std::string_view name, const QString& text);
    static QString widgetText(const QWidget* w);
    void setWidgetText(QWidget* w, const QString& text);
    std::optional<std::string> widgetValue(const QWidget* w) const;
    void afterLabelChange(const QString& name);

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
    void laneChosen();
    void endEditTransaction();
    void exitProgram();
    bool guard(const std::function<void()>& step);
    void showLastRunReadOnly();
    void showStoredOrNothing(std::optional<int> run, const QString& runDatabase);

    // Query by example (query.cpp): the query key makes the blank binding, "Start
    // Query" selects the runs matching the examples typed, "Return to D/B" binds the
    // whole run database again. The query boxes follow the record shown while in QUERY.
    void queryKey();
    void startQuery();
    void showQueryBoxes();
    void returnToDatabase();
    // Fitting the screen, keyboard flow (sheetlayout.cpp).
    void fitWidestTexts();
    void installKeyboardFlow();
    // The logo and support text only where the boxes leave room for them; the box
    // with the cursor scrolled into view where they do not all fit.
    void showDecorationWhereRoom();
    void followFocus();
    bool swallowDoubleClick(QObject* watched, QEvent* event);
    void focusFirstField();
    void markCurrentDatabase();
    void releaseMenuKeys();

    // Catalogue and the Database menu (catalogue in runsheet.cpp).
    void fillDatabaseMenu();
    void databaseEntryChosen(int index);

    // Entry rules and Calculate (entry.cpp).
    void installEntryRules();
    bool enterPressed(std::string_view key);
    void focusLeft(std::string_view key);
    bool finishEntryInFocus();
    calc::WeatherTexts readWeather() const;
    void writeWeather(const std::vector<std::string>& changed, const calc::WeatherTexts& t);
    void calculate();
    calc::SheetEntry entry_; // the entry rules as applied to what the racer typed

    // Calculate's results and what is said under them (results.cpp): the note under
    // the results, results older than the readings, predictions no car can run, the
    // air of the readings shown, and Save's question for a slip figure that is no number.
    void installResults();
    void setResultsNote(const QString& text);
    void clearResultMarks();
    void markUnrunnableResults();
    void resultsInputChanged();
    QStringList calculateInputTexts() const;
    void showAirOfReadings();
    // Only the boxes typed into since the run was shown, with `typedOnly`.
    bool slipFiguresMaySave(bool typedOnly = false);
    QLabel* resultsNote_ = nullptr;
    QStringList calculatedInputs_;   // the inputs as the last Calculate left them; empty: none
    QString calculatedNote_;         // what that Calculate said under the results
    bool resultsOfRunShown_ = false; // the results are those the run shown holds
    bool readingTyped_ = false;      // a reading typed since the run was shown
    bool predtsKept_ = false;        // Calculate worked out no TS setting and left the old one

    // "From Log...": a reading of the weather meter's log into the weather boxes
    // through their entry rules (weatherlog.cpp).
    void addWeatherLogButton(QGridLayout* grid, int row);
    void openWeatherLog();
    void fillFromWeatherLog(const WeatherLogChoice& choice);
    QPushButton* weatherLogButton_ = nullptr;

    // Create, delete, back-up keys, the restore entry and runs in and out as CSV
    // (filecommands.*): the window side of the session's work on the whole file.
    friend class FileCommands;
    FileCommands* fileCommands_ = nullptr;

    // Baseline (baseline.cpp).
    void optionDoubleClicked(int which);
    void recordChoice(int which);
    // Why the source run cannot be a baseline; empty when it was copied.
    QString previousRunBaseline();
    // False when no baseline came of it (the racer was told why).
    bool runNumberLookup(bool fromEnter);
    void writeBaseline(const Session::Baseline& baseline);
    void showSameRunAfterCopy();
    void optionsFollowFlags();

    // Printing: the print key's entries (printcommands.cpp).
    void connectPrintKeys();
    // File > Undo Last Change (undo.cpp).
    void installUndo();
    void undoLastChange();
    void updateUndoEntry();
    QAction* undoEntry_ = nullptr;
    printing::PageTexts pageTexts() const;
    // Prints once on the default printer; on failure offers a PDF of the same page.
    void printOrOfferPdf(const std::function<void(QPainter&)>& paint, bool hourglass);

    // Nothing typed is dropped without a question (guards.cpp): Escape and closing the
    // sheet ask first when EDIT or ADD holds typed work.
    void installGuards();
    // `exiting`: the program ends (a run stored early by a baseline copy stays), else
    // the mode is left by Escape (Quit 'ADD' or Cancel Edits, which take it away).
    bool typedWorkWouldBeLost(bool exiting) const;
    // True when nothing would be lost or the racer answered Yes to dropping it.
    bool mayDropTypedWork(bool exiting);
    void escapePressed();
    // The racer typed (or picked) something into a box since the run was shown; a box
    // an entry rule filled while the racer only moved through it is not typed.
    bool racerTyped_ = false;
    bool typedInMode_ = false; // the same, since the mode began: the session may hold it

    // Marks and notes that tell without stopping (marks.cpp): number boxes whose text is
    // no number, values changed in VIEW, the range an entry rule kept, how the baseline
    // buttons are used.
    void installMarks();
    void refreshMarks();
    void controlChanged(QWidget* w);
    void showRangeNote(const std::string& note);
    void clearRangeNote();
    QLabel* rangeNote_ = nullptr;
    QObject* actionWatcher_ = nullptr; // on the application, for the range note
    bool rangeNoteFresh_ = false;      // shown by the focus change under way

    ui::Clock clock_;
    // The state and work the sheet shows (session.h).
    Session session_;
    bool showing_ = false; // suppresses change handlers while a record is shown
    bool inLookup_ = false;
    std::optional<QString> refusedRun_; // the run number last refused as a baseline
    bool exiting_ = false;

    std::vector<Bound> bound_;
    QHash<QString, QWidget*> controls_;

    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> keys_;
    QMenu* dbMenu_ = nullptr;
    QAction* dbMenuAction_ = nullptr;
    std::vector<QAction*> dbEntries_;
    QMenu* fileMenu_ = nullptr;
    QAction* exitSeparator_ = nullptr;   // File menu entries added later go before it
    std::vector<QAction*> tunerEntries_; // the File menu's tuner entries (kTunerEntries)

    QScrollArea* scroll_ = nullptr;  // the boxes, scrolling on small screens
    QObject* lastClicked_ = nullptr; // the button last clicked, and when it was let go
    ulong lastRelease_ = 0;
    bool dropRelease_ = false;
    QLabel* runDatabaseName_ = nullptr;
    QLabel* recordCounter_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    QFrame* navigator_ = nullptr;
    QComboBox* laneBox_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QCheckBox* dateTick_ = nullptr;
    QPlainTextEdit* commentsBox_ = nullptr;
    QRadioButton* baselineOptions_[3] = {nullptr, nullptr, nullptr};
    QPushButton* calculateButton_ = nullptr;
    QLabel* predtshint_ = nullptr;
    AirPanel* airPanel_ = nullptr; // the air figures of the last Calculate, never stored
    QPushButton* startQueryButton_ = nullptr;
    QPushButton* returnButton_ = nullptr;
    QPushButton* cancelEditsButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* quitAddButton_ = nullptr;
    std::vector<QLineEdit*> queryBoxes_;
    std::vector<QWidget*> queryCovered_;
    std::vector<QWidget*> tabChain_; // the order the Tab key follows, as laid out
};

} // namespace sheet
