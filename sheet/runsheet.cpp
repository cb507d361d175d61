#include "sheet/runsheet.h"
#include "sheet/guardcommands.h"
#include "sheet/querycommands.h"
#include "sheet/sheetbuilder.h"
#include "sheet/undocommand.h"

#include <limits>
#include <string_view>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "calc/numbers.h"
#include "sheet/airpanel.h"
#include "sheet/entrykeys.h"
#include "sheet/fields.h"
#include "sheet/filecommands.h"
#include "sheet/formrules.h"
#include "store/catalogue.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/artwork.h"
#include "ui/captions.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/navigatorbar.h"
#include "ui/paths.h"
#include "ui/style.h"
#include "ui/textwrap.h"

namespace sheet {

namespace {

// The view need not end in a null character, so its length is passed along. Each byte becomes one
// character, so table texts are limited to Latin-1.
QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

RunSheet::RunSheet(store::Database& db, ui::Clock clock, QWidget* parent)
    : QMainWindow(parent), clock_(std::move(clock)),
      session_(db, [this] { return clock_.today(); }), form_(session_), binder_(form_) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Brenholm Racing Ltd - Dravlin Database"));
    setWindowIcon(QIcon(ui::logo(QSize(64, 64))));
    ui::setHelpTopic(this, QStringLiteral("run-sheet"));
    SheetBuilder(*this).buildUi();
    // A line edit cuts text past its length limit without a word (32,767 by default);
    // the run table's text fields hold any length, so nothing typed, pasted or read
    // back may be cut.
    for (auto* e : findChildren<QLineEdit*>())
        e->setMaxLength(std::numeric_limits<int>::max());
    new EntryKeys(*this); // the keys and the focus of the boxes with rules of their own
    fileCommands_ = new FileCommands(*this);
    fileCommands_->addCsvEntries();
    UndoCommand::install(*this);
    fileCommands_->installDatabaseCommands();
    GuardCommands::install(*this);
    installMarks();
    installResults();
    applyMode(Mode::View);
    // A rollback of the edit transaction also takes back what other windows did through
    // the file meanwhile (a run database made or dropped): the menu follows the file.
    session_.followRollbacks([this] { fillDatabaseMenu(); });
}

RunSheet::~RunSheet() {
    // The base class hides the window after this, which moves the focus and may press
    // no more keys: nothing of the application may reach the range note by then.
    disconnect(qApp, nullptr, this, nullptr);
    // Nor may the boxes' focus as they go reach the entry keys: the form they work on
    // goes before the boxes do.
    delete findChild<EntryKeys*>(QString(), Qt::FindDirectChildrenOnly);
    delete actionWatcher_;
}

void RunSheet::fillDatabaseMenu() {
    const auto& names = session_.runDatabaseNames();
    for (int i = 0; i < store::kMenuEntries; ++i) {
        QAction* e = dbEntries_[static_cast<size_t>(i)];
        if (i < static_cast<int>(names.size())) {
            const QString name = QString::fromStdString(names[static_cast<size_t>(i)]);
            // An '&' in a name is shown as typed, not taken as a shortcut mark.
            e->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
            e->setData(name);
            e->setVisible(true);
        } else {
            e->setText(QString());
            e->setData(QString());
            e->setVisible(false);
        }
    }
    markCurrentDatabase();
}

// New entries go in above the separator before Exit, in the order of the calls. The window owns
// the action; connecting it is left to the caller.
QAction* RunSheet::addFileEntry(const QString& text, const QString& objectName) {
    auto* entry = new QAction(text, this);
    entry->setObjectName(objectName);
    fileMenu_->insertAction(exitSeparator_, entry);
    return entry;
}

void RunSheet::setPredictionHint(const QString& text) {
    predtshint_->setText(text);
}

bool RunSheet::load() {
    try {
        session_.loadCatalogue();
    } catch (const store::Error& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
    fillDatabaseMenu();
    if (session_.runDatabaseNames().empty()) {
        ui::showMessage(this,
                        QStringLiteral("The database file %1 holds no run database.")
                            .arg(ui::fromPath(session_.databasePath())),
                        ui::MessageIcon::Warning);
        return false;
    }
    // A damaged run database is passed over for the first sound one; the racer is told
    // which were passed over.
    QStringList damaged;
    try {
        for (const auto& name : session_.runDatabaseNames()) {
            try {
                bindRunDatabase(QString::fromStdString(name));
                break;
            } catch (const store::DamagedError& e) {
                damaged << QString::fromStdString(e.what());
            }
        }
    } catch (const store::Error& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
    if (damaged.size() == qsizetype(session_.runDatabaseNames().size())) {
        damaged.prepend(
            QStringLiteral("The database file %1 holds no run database that can be used.")
                .arg(ui::fromPath(session_.databasePath())));
        ui::showMessage(this, damaged.join(QLatin1Char('\n')), ui::MessageIcon::Warning);
        return false;
    }
    if (!damaged.isEmpty())
        ui::showMessage(this, damaged.join(QLatin1Char('\n')), ui::MessageIcon::Warning);
    return true;
}

// The one way to change the run database shown. An error from the session passes on to the caller:
// load() uses it to try the next name, and databaseEntryChosen() makes the call inside guard().
void RunSheet::bindRunDatabase(const QString& name) {
    // Nothing changes until the bind has worked: a failed one leaves the sheet on the
    // run database, name and constants it had.
    const int count = session_.bindRunDatabase(name);
    runDatabaseName_->setText(name);
    showCurrent();
    setCounter(count);
    markCurrentDatabase();
}

void RunSheet::addRunDatabaseEntry(const QString& name) {
    session_.addCatalogueEntry(name);
    fillDatabaseMenu();
}

void RunSheet::rebuildDatabaseMenu() {
    fileCommands_->rebuildDatabaseMenu();
}

// The index is the entry's place in the menu. The name is read before the bind, since the bind may
// lead to the menu being changed.
void RunSheet::databaseEntryChosen(int index) {
    const QString name = dbEntries_[static_cast<size_t>(index)]->data().toString();
    guard([&] { bindRunDatabase(name); });
}

QString RunSheet::currentRunDatabase() const {
    return session_.runDatabase();
}

std::map<std::string, std::string> RunSheet::shownRunFields() const {
    std::map<std::string, std::string> run;
    for (const auto& f : kRunFields)
        if (f.tuner)
            run[std::string(f.field)] = form_.text(f.field);
    return run;
}

// --- The run shown -------------------------------------------------------------------

void RunSheet::showCurrent(bool reload) {
    predtshint_->clear();
    {
        const RunForm::Loading showing(form_);
        if (reload)
            form_.load();
        optionsFollowFlags();
        if (session_.mode() == Mode::Query)
            QueryCommands::showQueryBoxes(*this);
    }
    clearResultMarks();
    showAirOfReadings(); // the air of the run shown, never stored
    refreshMarks();
    emit runShown();
}

QWidget* RunSheet::control(std::string_view name) const {
    return controls_.value(qs(name));
}

// A box showing a field reads and writes the form (the lane box shows what is typed in
// it until the lane is taken); any other control its own text.
QString RunSheet::controlText(std::string_view name) const {
    const QWidget* w = control(name);
    if (!w)
        return {};
    const std::string_view field = binder_.fieldOf(w);
    if (!field.empty() && w != control(controlOf("lane")))
        return form_.value(field);
    for (const auto& m : kMirrorLabels)
        if (name == m.objectName)
            return form_.value(m.field);
    return FormBinder::boxText(w);
}

void RunSheet::setControlText(std::string_view name, const QString& text) {
    QWidget* w = control(name);
    if (!w)
        return;
    std::string_view field = binder_.fieldOf(w);
    for (const auto& m : kMirrorLabels)
        if (name == m.objectName)
            field = m.field;
    if (!field.empty())
        form_.set(field, text, Origin::Rule);
    else
        FormBinder::setBoxText(w, text);
}

void RunSheet::optionsFollowFlags() {
    const auto on = optionsOfFlags(optionFlags(form_));
    for (std::size_t i = 0; i < on.size(); ++i) {
        // Clearing a button of an exclusive group needs the group let go for a moment.
        baselineOptions_[i]->setAutoExclusive(false);
        baselineOptions_[i]->setChecked(on[i]);
        baselineOptions_[i]->setAutoExclusive(true);
    }
}

// The picker always holds some date, so its minimum is turned back into a null QDate here. Callers
// can test isValid() and need not know which date stands for blank.
QDate RunSheet::shownDate() const {
    return datePicker_->date() == datePicker_->minimumDate() ? QDate() : datePicker_->date();
}

// The title in the menu bar follows the menu's action, while the menu has an enabled state of its
// own; setting both keeps them in step.
void RunSheet::setDatabaseMenuEnabled(bool on) {
    dbMenu_->setEnabled(on);
    dbMenuAction_->setEnabled(on);
}

// Takes the same position that tunerRequested carries. One past the last entry is ignored.
void RunSheet::setTunerEntryEnabled(std::size_t entry, bool on) {
    if (entry < tunerEntries_.size())
        tunerEntries_[entry]->setEnabled(on);
}

void RunSheet::setTuningConstants(float tscalcd, float predcalcd) {
    session_.setTuningConstants(tscalcd, predcalcd);
}

void RunSheet::closeEvent(QCloseEvent* event) {
    // The close box ends the program like Exit: nothing pending is stored and an
    // open edit is not committed. Work typed asks first, and No keeps the sheet open.
    exitProgram();
    // exiting_ is read only after exitProgram() has returned, as it carries the outcome back. The
    // event must be answered either way, since Qt closes the window unless the event is ignored.
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

} // namespace sheet
