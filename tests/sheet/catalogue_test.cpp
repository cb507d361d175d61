// The Database menu: the run databases of the file in creation order, and switching
// the sheet between them (last run shown, name, count and tuning constants follow).
#include <QTest>

#include "fixture.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/testaccess.h"
#include "ui/messages.h"
#include "ui/paths.h"

using namespace sheettest;

namespace {

using Fields = std::map<std::string, std::string>; // field -> text

// Quotes and a semicolon: a name that would break any SQL built from text; markup and
// an '&' that a label or menu would otherwise take as formatting or a shortcut mark.
const char* const kOddName = "Dave's \"Quick\"; <b>R&D</b> Runs";

std::vector<Fields> runsWithQuarters(int n, const std::string& prefix) {
    auto runs = sampleRuns(n);
    for (int i = 0; i < n; ++i)
        runs[static_cast<size_t>(i)]["quarter"] = prefix + std::to_string(i + 1);
    return runs;
}

// Three run databases; creation order differs from alphabetical order.
std::vector<RunDatabaseSpec> threeRunDatabases() {
    return {{"Zulu", runsWithQuarters(5, "10.5"), 0.05f, 0.2f},
            {"Mike", runsWithQuarters(3, "9.9"), 0.037f, 0.31f},
            {kOddName, runsWithQuarters(2, "8.8"), 0.0123456789f, 0.5f}};
}

class CatalogueTest : public SheetTest {
protected:
    QString entry(int i) const {
        QAction* a = action(("mnudb(" + std::to_string(i) + ")").c_str());
        // As the menu shows it: "&&" stands for one '&'.
        return a ? QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&"))
                 : QString();
    }
    bool entryVisible(int i) const {
        QAction* a = action(("mnudb(" + std::to_string(i) + ")").c_str());
        return a && a->isVisible();
    }
    void choose(int i) { trigger(("mnudb(" + std::to_string(i) + ")").c_str()); }

    void expectBound(const QString& name, const char* count, const char* run, const char* quarter,
                     float ts, float pred) {
        EXPECT_EQ(text("dbname"), name);
        EXPECT_EQ(sheet_->currentRunDatabase(), name);
        EXPECT_EQ(text("recordcounter"), count);
        EXPECT_EQ(text("run"), run);
        EXPECT_EQ(text("quarter"), quarter);
        EXPECT_EQ(sheet_->tsRatioConstant(), ts);
        EXPECT_EQ(sheet_->predExponentConstant(), pred);
        EXPECT_EQ(sheet_->mode(), sheet::Mode::View);
    }

    // As SheetTest::open, with `change` run on the file before the sheet is made.
    void openChanged(const std::vector<RunDatabaseSpec>& dbs,
                     const std::function<void(store::Database&)>& change) {
        db_ = makeDatabase(path_, dbs);
        change(*db_);
        sheet_ = std::make_unique<sheet::RunSheet>(*db_, ui::Clock::fixedDay(kToday));
        ASSERT_TRUE(sheet_->load());
        sheet_->show();
        QApplication::setActiveWindow(sheet_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
    }
};

TEST_F(CatalogueTest, MenuListsTheRunDatabasesInCreationOrder) {
    open(threeRunDatabases());
    const QString names[] = {"Zulu", "Mike", QString::fromUtf8(kOddName)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(entryVisible(i)) << i;
        EXPECT_EQ(entry(i), names[i]) << i;
    }
    for (int i = 3; i < 9; ++i)
        EXPECT_FALSE(entryVisible(i)) << i;
    // The first run database in the file's order is bound at start.
    expectBound("Zulu", "5", "5", "10.55", 0.05f, 0.2f);
}

TEST_F(CatalogueTest, SwitchShowsTheLastRunAndConstantsOfTheChosenOne) {
    open(threeRunDatabases());
    choose(1);
    expectBound("Mike", "3", "3", "9.93", 0.037f, 0.31f);
    // The data control itself is on the chosen table, not just the labels.
    click("navfirst");
    EXPECT_EQ(text("run"), "1");
    EXPECT_EQ(text("quarter"), "9.91");

    choose(0);
    expectBound("Zulu", "5", "5", "10.55", 0.05f, 0.2f);
    EXPECT_EQ(entry(1), "Mike") << "switching leaves the menu as it was";
    EXPECT_FALSE(entryVisible(3));
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(CatalogueTest, ChoosingTheCurrentOneBindsItAgain) {
    open(threeRunDatabases());
    choose(1);
    click("navfirst");
    ASSERT_EQ(text("run"), "1");
    sheet_->setTuningConstants(9.0f, 9.0f);
    choose(1);
    expectBound("Mike", "3", "3", "9.93", 0.037f, 0.31f);
}

TEST_F(CatalogueTest, OddNameShowsAndBindsExactly) {
    open(threeRunDatabases());
    const QString odd = QString::fromUtf8(kOddName);
    EXPECT_EQ(entry(2), odd);
    choose(2);
    expectBound(odd, "2", "2", "8.82", 0.0123456789f, 0.5f);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_schema WHERE type='table'")[0][0], "5")
        << "no table lost or made by the name";
}

// The in-memory TS ratio of the chosen run database pre-fills a new run, as 7-digit
// text, and the run is stored in that run database.
TEST_F(CatalogueTest, NewRunAfterSwitchTakesItsTsRatio) {
    open(threeRunDatabases());
    choose(2);
    trigger("add");
    EXPECT_EQ(text("run"), "3");
    EXPECT_EQ(text("tsratio"), "0.01234568");
    click("updatebutt");
    click("quitbutt");
    EXPECT_EQ(
        sql("SELECT run, tsratio FROM " + store::quoteIdentifier(kOddName) + " ORDER BY rowid")
            .back(),
        (Row{"3", "0.01234568"}));
    EXPECT_EQ(sql("SELECT count(*) FROM Zulu")[0][0], "5");
}

// Neither an empty run database nor a first record without constants stops a bind.
// Missing constants read as 0.
TEST_F(CatalogueTest, EmptyRunDatabaseAndMissingConstantsBind) {
    open(threeRunDatabases());
    store::rawExec(*db_, "DELETE FROM \"Mike\"");
    const std::string odd = store::quoteIdentifier(kOddName);
    store::rawExec(*db_, "UPDATE " + odd + " SET tscalcd = NULL, predcalcd = NULL WHERE rowid = " +
                             "(SELECT min(rowid) FROM " + odd + ")");
    ui::takeCapturedMessages();

    choose(1);
    expectBound("Mike", "0", "", "", 0.0f, 0.0f);

    sheet_->setTuningConstants(9.0f, 9.0f);
    choose(2);
    expectBound(QString::fromUtf8(kOddName), "2", "2", "8.82", 0.0f, 0.0f);

    choose(0);
    expectBound("Zulu", "5", "5", "10.55", 0.05f, 0.2f);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(CatalogueTest, EmptyFirstRunDatabaseLoads) {
    openChanged(threeRunDatabases(),
                [](store::Database& db) { store::rawExec(db, "DELETE FROM Zulu"); });
    expectBound("Zulu", "0", "", "", 0.0f, 0.0f);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(entry(2), QString::fromUtf8(kOddName));
    choose(1);
    expectBound("Mike", "3", "3", "9.93", 0.037f, 0.31f);
}

// A run database deleted behind the menu's back: choosing it fails with one message
// and leaves the sheet on the run database, name, count and constants it had; the
// sheet goes on working.
TEST_F(CatalogueTest, FailedSwitchLeavesEverythingAsItWas) {
    open(threeRunDatabases());
    choose(1);
    click("navprev");
    db_->dropTable("Zulu");
    ui::takeCapturedMessages();
    choose(0);
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {"The run database could not be read or written.\nThere is no table named "
                   "'Zulu'.",
                   ui::MessageIcon::Warning}}));
    expectBound("Mike", "3", "2", "9.92", 0.037f, 0.31f);
    EXPECT_EQ(sheet_->session().records().table(), "Mike");
    trigger("view");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    expectBound("Mike", "3", "2", "9.92", 0.037f, 0.31f);
    choose(2);
    expectBound(QString::fromUtf8(kOddName), "2", "2", "8.82", 0.0123456789f, 0.5f);
}

// A run table lacking a field of the run layout is never bound: choosing it says which
// run database is damaged and what it lacks, and the sheet stays on what it showed.
QString damagedMessage(const QString& name, const QString& fault) {
    return QStringLiteral("The run database '%1' is damaged: %2. Its runs cannot be shown or "
                          "changed; the other run databases can be used.")
        .arg(name, fault);
}

void dropField(store::Database& db, const std::string& table, const char* field) {
    store::rawExec(db, "ALTER TABLE " + store::quoteIdentifier(table) + " DROP COLUMN " + field);
}

TEST_F(CatalogueTest, DamagedRunDatabaseIsNeverBound) {
    openChanged(threeRunDatabases(), [](store::Database& db) { dropField(db, "Mike", "quarter"); });
    expectBound("Zulu", "5", "5", "10.55", 0.05f, 0.2f);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    click("navprev");
    choose(1);
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{damagedMessage("Mike", "it has no field 'quarter'"),
                                        ui::MessageIcon::Warning}}));
    expectBound("Zulu", "5", "4", "10.54", 0.05f, 0.2f);
    EXPECT_EQ(sheet_->session().records().table(), "Zulu");
    // The others stay usable.
    choose(2);
    expectBound(QString::fromUtf8(kOddName), "2", "2", "8.82", 0.0123456789f, 0.5f);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

// At start a damaged first run database is passed over for the first sound one, and
// the racer is told.
TEST_F(CatalogueTest, StartPassesOverADamagedFirstRunDatabase) {
    openChanged(threeRunDatabases(), [](store::Database& db) {
        store::rawExec(db, "ALTER TABLE Zulu RENAME COLUMN run TO runno");
    });
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {damagedMessage("Zulu", "it has no field 'run'"), ui::MessageIcon::Warning}}));
    expectBound("Mike", "3", "3", "9.93", 0.037f, 0.31f);
    EXPECT_EQ(entry(0), "Zulu");
}

TEST_F(CatalogueTest, StartWithNoSoundRunDatabaseSaysSo) {
    db_ = makeDatabase(path_, threeRunDatabases());
    for (const std::string name : {"Zulu", "Mike", kOddName})
        dropField(*db_, name, "quarter");
    sheet_ = std::make_unique<sheet::RunSheet>(*db_, ui::Clock::fixedDay(kToday));
    EXPECT_FALSE(sheet_->load());
    const QString fault = QStringLiteral("it has no field 'quarter'");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{
                  {QStringLiteral("The database file %1 holds no run database that can be used.\n")
                           .arg(ui::fromPath(db_->path())) +
                       damagedMessage("Zulu", fault) + "\n" + damagedMessage("Mike", fault) + "\n" +
                       damagedMessage(QString::fromUtf8(kOddName), fault),
                   ui::MessageIcon::Warning}}));
}

} // namespace
