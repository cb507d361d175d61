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
    QLocale::setDefault(QLocale::c());
}

void TunerTest::openWith(const std::vector<RunDatabaseSpec>& dbs) {
    open(dbs);
    controller_ = new tuners::TunerController(*sheet_, *db_, sheet_.get());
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
    return {};
}

void TunerTest::clickIn(QWidget* window, const char* name) {
    auto* b = in<QAbstractButton>(window, name);
    ASSERT_NE(b, nullptr);
    b->click();
}

void TunerTest::typeIn(QWidget* window, const char* name, const QString& text) {
    auto* e = in<QLineEdit>(window, name);
    ASSERT_NE(e, nullptr);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

std::vector<sheettest::Row> TunerTest::tunerRows(const std::string& table,
                                                 const std::string& fields) {
    return sql("SELECT " + fields + " FROM " + table + " ORDER BY rowid");
}

int TunerTest::tunerCount(const std::string& table) {
    return std::stoi(*sql("SELECT count(*) FROM " + table)[0][0]);
}

RunFields tunerRun(int run, const char* date, const char* quarter, const char* hcf,
                   const char* tsused) {
    RunFields r;
    r["run"] = std::to_string(run);
    r["racedate"] = date;
    r["quarter"] = quarter;
    r["hcf"] = hcf;
    r["tsused"] = tsused;
    r["pressuremb"] = "1000";
    r["pressurehg"] = "29.53";
    r["tempc"] = "20";
    r["tempf"] = "68";
    r["humidity"] = "50";
    r["wetbulbc"] = "14.1";
    r["wetbulbf"] = "57.4";
    r["tsratio"] = "0.03";
    r["predts"] = "1.25";
    r["prevts"] = "1.2";
    r["prevet"] = "10.5";
    r["prevhcf"] = "1";
    r["class"] = "10.5";
    r["predet"] = "10.5416";
    return r;
}

} // namespace tunertest
