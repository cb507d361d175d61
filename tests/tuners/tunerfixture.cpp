/*
 * Puts a tuner controller beside the run sheet, on the same database, and drives the tuner windows
 * through their menus, buttons and boxes. SetUp comes first, then openWith, which makes the
 * controller that opening and finding a window depend on. The windows are read through their
 * widgets, while the tables are read with plain SQL, so a test can hold one against the other.
 */
#include "tunerfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QTest>

#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

namespace tunertest {

const QString TunerTest::kIncomplete = QStringLiteral(
    "Some of the records within the tuner have incomplete data. No calculations can be made.");

void TunerTest::SetUp() {
    SheetTest::SetUp();
    // The short date form the racer's system uses; pinned so the texts are known.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TunerTest::TearDown() {
    SheetTest::TearDown();
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    QLocale::setDefault(QLocale::c());
}

void TunerTest::openWith(const std::vector<RunDatabaseSpec>& dbs) {
    open(dbs);
    controller_ = new app::TunerController(*sheet_, *db_, sheet_.get());
    // Drops the messages shown while opening, so that a test's first check sees its own.
    messages();
}

QWidget* TunerTest::openTs() {
    trigger("mnutstuner");
    return tsWindow();
}

QWidget* TunerTest::openPred() {
    trigger("mnupredtuner");
    return predWindow();
}

QWidget* TunerTest::tsWindow() const {
    return controller_->throttleStopTuner();
}
QWidget* TunerTest::predWindow() const {
    return controller_->predictionTuner();
}

QString TunerTest::textIn(QWidget* window, const char* name) const {
    QWidget* x = in(window, name);
    if (auto* e = qobject_cast<QLineEdit*>(x))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(x))
        return l->text();
    // A missing control, or one that is neither a line edit nor a label, reads as an empty text;
    // in() has already reported a missing one.
    return {};
}

void TunerTest::clickIn(QWidget* window, const char* name) {
    auto* b = in<QAbstractButton>(window, name);
    // The assertion ends this helper and not the calling test, which goes on with the click left
    // undone.
    ASSERT_NE(b, nullptr);
    b->click();
}

void TunerTest::typeIn(QWidget* window, const char* name, const QString& text) {
    auto* e = in<QLineEdit>(window, name);
    ASSERT_NE(e, nullptr);
    e->setFocus(Qt::TabFocusReason);
    // Selecting the old text lets the keys replace it. An empty text has no keys to send, so
    // Delete removes the selection instead.
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

std::vector<sheettest::Row> TunerTest::tunerRows(const std::string& table,
                                                 const std::string& fields) {
    std::string statement = "SELECT ";
    statement += fields;
    statement += " FROM ";
    statement += table;
    statement += " ORDER BY rowid";
    return sql(statement);
}

int TunerTest::tunerCount(const std::string& table) {
    std::string statement = "SELECT count(*) FROM ";
    statement += table;
    // count(*) gives one row with a number even for an empty table, so the first cell can be read
    // unchecked.
    return std::stoi(*sql(statement)[0][0]);
}

RunFields tunerRun(int run, const char* date, const char* quarter, const char* hcf,
                   const char* tsused) {
    // The parameters vary between runs; the weather, baseline and prediction values are the same
    // for each run unless a test changes them.
    return {{"run", std::to_string(run)},
            {"racedate", date},
            {"quarter", quarter},
            {"hcf", hcf},
            {"tsused", tsused},
            {"pressuremb", "1000"},
            {"pressurehg", "29.53"},
            {"tempc", "20"},
            {"tempf", "68"},
            {"humidity", "50"},
            {"wetbulbc", "14.1"},
            {"wetbulbf", "57.4"},
            {"tsratio", "0.03"},
            {"predts", "1.25"},
            {"prevts", "1.2"},
            {"prevet", "10.5"},
            {"prevhcf", "1"},
            {"class", "10.5"},
            {"predet", "10.5416"}};
}

} // namespace tunertest
