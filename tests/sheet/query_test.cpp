// Query by example through the real window: examples typed into the sheet's boxes
// select runs, the sheet shows them and moves among them, "Return to D/B" goes back, the
// message, and nothing typed ever reaches the file. Which runs each example selects,
// and the run Return to D/B comes back to, are the session's (queryexamples_test.cpp).
#include <QCheckBox>
#include <QDateEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

#include <sqlite3.h>

#include <utility>

#include "fixture.h"
#include "ui/help.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

// Compared together with its icon, so the same words shown as a warning would fail.
const ui::ShownMessage kNoMatch{QStringLiteral("There are no records matching your query"),
                                ui::MessageIcon::Plain};

// Twenty runs whose texts tell the cases apart.
std::vector<RunFields> queryRuns() {
    // Each run starts from plain values, and the table below changes a few so that a case can tell
    // runs apart. The quarter times go from 11.00 to 11.09 and repeat after ten runs, so 9 and 19
    // share 11.09. Odd runs are in lane L and even ones in R.
    std::vector<RunFields> runs;
    for (int i = 1; i <= 20; ++i) {
        RunFields r;
        r["run"] = std::to_string(i);
        r["pressuremb"] = "980";
        r["quarter"] = "11.0" + std::to_string(i % 10);
        r["lane"] = i % 2 ? "L" : "R";
        r["racedate"] = QDate(2026, 5, i).toString(Qt::ISODate).toStdString();
        r["hcf"] = "1.2";
        runs.push_back(r);
    }
    // Runs 1 to 4 separate "begins with 10" from "contains 10". Runs 8 to 10 differ in an
    // apostrophe and a capital, and 17 and 18 in the humidity alone. Changing a value here changes
    // the expected runs in the tests below.
    const std::pair<int, RunFields> changes[] = {
        {1, {{"pressuremb", "1013.2"}}},
        {2, {{"pressuremb", "1002"}}},
        {3, {{"pressuremb", "10"}}},
        {4, {{"pressuremb", "9.10"}}},
        {5, {{"quarter", "10.45"}}},
        {6, {{"quarter", "10.49"}}},
        {7, {{"quarter", "10.41"}, {"lane", "R"}}},
        {8, {{"comments", "don't lift early"}}},
        {9, {{"comments", "dont lift"}}},
        {10, {{"comments", "Don't"}}},
        {11, {{"comments", ""}}},
        {12, {{"hcf", "1.0123"}}},
        {13, {{"hcf", "0.9876"}}},
        {14, {{"hcf", "1.1"}}},
        {15, {{"racedate", "2026-06-01"}}},
        {16, {{"racedate", "2026-06-01"}}},
        {17, {{"wetbulbc", "15"}, {"wetbulbf", "59"}, {"humidity", "279"}}},
        {18, {{"wetbulbc", "15"}, {"wetbulbf", "59"}, {"humidity", "50"}}},
        {19, {{"comments", "x' OR '1'='1 --; DROP TABLE Runs"}}},
        {20, {{"comments", "[ok] 50% _ \\ \"quoted\""}}},
    };
    for (const auto& [run, fields] : changes)
        for (const auto& [f, v] : fields)
            runs[run - 1][f] = v;
    return runs;
}

using Examples = std::vector<std::pair<const char*, QString>>;

// Keeps a copy of the table and the schema from before the test and compares both afterwards, so
// each test in this class also checks that querying writes nothing. A test that alters the file on
// purpose has to switch checkFile_ off.
class QueryTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", queryRuns()}});
        // The rowid is read as well, so a row deleted and inserted again with equal values would
        // still be noticed if its rowid changed.
        before_ = sql("SELECT rowid, * FROM Runs");
        schema_ = sql("SELECT * FROM sqlite_schema");
        ASSERT_EQ(before_.size(), 20u);
    }
    void TearDown() override {
        if (checkFile_) {
            // Nothing typed in QUERY reaches the file.
            EXPECT_EQ(sql("SELECT rowid, * FROM Runs"), before_);
            EXPECT_EQ(sql("SELECT * FROM sqlite_schema"), schema_);
        }
        SheetTest::TearDown();
    }

    // The query key, the examples typed, "Start Query".
    void runQuery(const Examples& examples) {
        // The query key comes first because it empties the sheet; examples typed before it would
        // be lost. They are typed in the order given, which lets a case check that the order does
        // not matter.
        trigger("query");
        for (const auto& [control, t] : examples)
            type(control, t);
        click("querybutt");
    }

    // The runs of the result, moving with the navigator from the first to the last.
    std::vector<int> browse() {
        // The end is recognised by the run number staying the same after a step forward. The limit
        // of 100 steps keeps a navigator that never stops from hanging the test.
        std::vector<int> runs;
        click("navfirst");
        for (int i = 0; i < 100; ++i) {
            const QString here = text("run");
            runs.push_back(here.toInt());
            click("navnext");
            if (text("run") == here)
                break;
        }
        return runs;
    }

    // The state in which examples can be typed: the query button is usable and Data1 is disabled.
    // It holds after the query key and also after a query without a match.
    void expectEnteringExamples(const std::string& where) {
        EXPECT_EQ(text("status"), "QUERY") << where;
        EXPECT_TRUE(w("querybutt")->isVisible() && w("querybutt")->isEnabled()) << where;
        EXPECT_FALSE(w("Data1")->isEnabled()) << where;
    }

    std::vector<Row> before_, schema_;
    bool checkFile_ = true;
};

// Examples typed into each kind of box (query boxes, plain boxes, the lane box, the
// comments box) select the runs the sheet then shows and moves among.
TEST_F(QueryTest, ExamplesTypedSelectTheRunsShown) {
    struct Case {
        Examples examples;
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {{{"combo1", "R"}, {"quarter", "10.4"}}, {6, 7}},
        {{{"pressmbquery", "10"}, {"runquery", "2"}}, {2}},
        {{{"hcfquery", "#.0"}}, {12}},
        {{{"comments", "don't"}}, {8}},
        {{{"tsused", "0"}, {"quarter", "10.4"}}, {5, 6, 7}},
    };
    for (const auto& c : cases) {
        std::string where;
        for (const auto& [control, t] : c.examples)
            where += std::string(control) + "=" + t.toStdString() + " ";
        runQuery(c.examples);
        EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << where;
        EXPECT_EQ(text("run").toInt(), c.runs.front()) << where << "shows the first match";
        EXPECT_EQ(text("runquery"), text("run")) << where << "the query boxes show the run";
        EXPECT_EQ(text("recordcounter"), QString::number(c.runs.size())) << where;
        EXPECT_FALSE(w("querybutt")->isEnabled()) << where;
        EXPECT_TRUE(w("Data1")->isEnabled()) << where;
        EXPECT_EQ(browse(), c.runs) << where;
    }
}

TEST_F(QueryTest, TickedDateSelectsThatDay) {
    const QLocale original;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    trigger("query");
    click("datepicktick");
    w<QDateEdit>("datepick")->setDate(QDate(2026, 6, 1));
    click("querybutt");
    EXPECT_EQ(browse(), (std::vector<int>{15, 16}));
    EXPECT_EQ(text("recordcounter"), "2");
    QLocale::setDefault(original);
    // Unticked, the date is no example.
    runQuery({{"runquery", "15"}});
    EXPECT_EQ(browse(), std::vector<int>{15});
}

TEST_F(QueryTest, NoExampleShowsTheMessageAndChangesNothingElse) {
    trigger("query");
    click("querybutt");
    EXPECT_EQ(ui::takeCapturedMessages(), QList<ui::ShownMessage>{kNoMatch});
    expectEnteringExamples("no example");
    EXPECT_EQ(text("recordcounter"), "20");
    // An unticked date picker and an empty lane give no example either.
    w<QDateEdit>("datepick")->setDate(QDate(2026, 6, 1));
    // The picker now holds a day on which runs 15 and 16 were made, so the message proves that the
    // tick and not the date decides.
    w<QCheckBox>("datepicktick")->setChecked(false);
    click("querybutt");
    EXPECT_EQ(ui::takeCapturedMessages(), QList<ui::ShownMessage>{kNoMatch});
}

TEST_F(QueryTest, NoMatchEmptiesTheFieldsAndKeepsTheCounter) {
    // Run 3 fits the last two examples, but no comment begins with "zzz", and one failing example
    // is enough for no match.
    runQuery({{"comments", "zzz"}, {"runquery", "3"}, {"quarter", "11"}});
    EXPECT_EQ(ui::takeCapturedMessages(), QList<ui::ShownMessage>{kNoMatch});
    expectEnteringExamples("no match");
    EXPECT_EQ(text("recordcounter"), "20");
    for (const char* f : {"comments", "runquery", "quarter", "run", "combo1", "datepick"})
        EXPECT_EQ(text(f), "") << f;
    // New examples typed into the emptied sheet are queried afresh.
    type("runquery", "3");
    // Finding run 3 shows that the old examples went with the emptied fields; with "zzz" still in
    // force there would be no match again.
    click("querybutt");
    EXPECT_EQ(browse(), std::vector<int>{3});
}

TEST_F(QueryTest, ThreeMatchesBrowsedAndReturnOnTheSecond) {
    runQuery({{"quarter", "10.4"}});
    EXPECT_EQ(text("run"), "5");
    EXPECT_EQ(text("recordcounter"), "3");
    click("navnext");
    EXPECT_EQ(text("run"), "6");
    EXPECT_EQ(text("runquery"), "6");
    EXPECT_EQ(text("quarter"), "10.49");
    EXPECT_EQ(text("combo1"), "R");

    click("retbutt");
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "6");
    EXPECT_EQ(text("quarter"), "10.49");
    EXPECT_EQ(text("recordcounter"), "20");
    EXPECT_TRUE(w("Data1")->isEnabled());
    EXPECT_FALSE(w("querybutt")->isVisible());
    EXPECT_FALSE(w("retbutt")->isVisible());
    EXPECT_FALSE(w("runquery")->isVisible());
    EXPECT_TRUE(w("run")->isVisible());
    EXPECT_FALSE(w("datepicktick")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w("pressmb"));
    // The whole run database is bound again.
    click("navlast");
    EXPECT_EQ(text("run"), "20");
}

// Run 1 is shown before the query key, yet the way back leads to run 20: without a match there is
// no run to stay on, and the earlier place is not restored.
TEST_F(QueryTest, ReturnBeforeAnyMatchShowsTheLastRun) {
    click("navfirst");
    ASSERT_EQ(text("run"), "1");
    trigger("query");
    type("runquery", "5"); // typed, never queried
    click("retbutt");
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(text("run"), "20");
    EXPECT_EQ(text("recordcounter"), "20");

    // After a query that found nothing, too.
    runQuery({{"runquery", "99"}});
    EXPECT_EQ(ui::takeCapturedMessages(), QList<ui::ShownMessage>{kNoMatch});
    click("retbutt");
    EXPECT_EQ(text("run"), "20");
    EXPECT_EQ(text("recordcounter"), "20");
}

TEST_F(QueryTest, QueryKeyWhileAResultIsShownStartsAfresh) {
    // Both examples fit run 6 alone, which is why the counter still reads 1 after the query key.
    runQuery({{"quarter", "10.4"}, {"runquery", "6"}});
    ASSERT_EQ(text("run"), "6");
    trigger("query");
    expectEnteringExamples("query key again");
    for (const char* f : {"quarter", "runquery", "run", "pressmbquery", "comments", "combo1"})
        EXPECT_EQ(text(f), "") << f;
    EXPECT_FALSE(w<QCheckBox>("datepicktick")->isChecked());
    EXPECT_EQ(text("datepick"), "");
    EXPECT_EQ(text("recordcounter"), "1") << "the query key leaves the counter";
    // The quarter time of run 20 is 11.00, so it could not be found if the earlier example "10.4"
    // were still in force.
    type("runquery", "20");
    click("querybutt");
    EXPECT_EQ(browse(), std::vector<int>{20});
}

// The entry rules of the fields left visible still apply: a wet-bulb example fills
// its twin and the humidity, and those become examples too.
TEST_F(QueryTest, WetBulbExampleFillsItsTwinButMakesUpNoHumidity) {
    trigger("query");
    type("wetbulb", "15");
    enter("wetbulb");
    EXPECT_EQ(text("wetbulbf"), "59");
    // No temperature or pressure is shown in QUERY: the humidity is not worked out
    // from 0s (it once became 279), so it selects nothing by itself.
    EXPECT_EQ(text("humid"), "");
    leave("wetbulb");
    EXPECT_EQ(text("wetbulb"), "15");
    EXPECT_EQ(text("wetbulbf"), "59");
    EXPECT_EQ(text("humid"), "");
    // Changed, it is no longer compared with the hidden, empty temperature.
    type("wetbulb", "16");
    leave("wetbulb");
    EXPECT_EQ(text("wetbulb"), "16");
    EXPECT_EQ(text("wetbulbf"), "60.8");
    type("wetbulb", "15");
    enter("wetbulb");
    click("querybutt");
    // Both runs of that wet bulb, whatever humidity each holds.
    EXPECT_EQ(browse(), (std::vector<int>{17, 18}));
}

// Text that looks like SQL, typed into every example source, selects nothing and
// changes nothing; the file is checked after every test.
TEST_F(QueryTest, InjectionAttemptsInEveryExampleSelectNothing) {
    const char* sources[] = {
        "pressmbquery", "presshgquery", "tempcquery",  "tempfquery", "humid",       "wetbulb",
        "wetbulbf",     "prevhcfquery", "prevet",      "prevts",     "oldrun",      "class",
        "tsratio",      "combo1",       "reaction",    "sixty",      "threethirty", "sixsixty",
        "sixsixtymph",  "thousand",     "quarter",     "quartermph", "comments",    "relaltquery",
        "hcfquery",     "predetquery",  "predtsquery", "runquery",   "tsused"};
    trigger("query");
    for (const char* source : sources) {
        type(source, QStringLiteral("'); DELETE FROM \"Runs\"; --"));
        click("querybutt");
        EXPECT_EQ(ui::takeCapturedMessages(), QList<ui::ShownMessage>{kNoMatch}) << source;
        expectEnteringExamples(source);
    }
    EXPECT_EQ(text("recordcounter"), "20");
}

// The topic belongs to the mode, so it must change with the query key and change back on return.
TEST_F(QueryTest, HelpFollowsTheMode) {
    EXPECT_EQ(ui::helpTopic(w("pressmb")), "run-sheet");
    trigger("query");
    EXPECT_EQ(ui::helpTopic(w("pressmbquery")), "query");
    click("retbutt");
    EXPECT_EQ(ui::helpTopic(w("pressmb")), "run-sheet");
}

// A store failure while querying is told in the program's words, never SQLite's.
TEST_F(QueryTest, StoreFailureIsToldWithoutTheStoresWording) {
    // The table is dropped below, so the comparison after the test would have nothing to read.
    checkFile_ = false;
    trigger("query");
    // A second connection removes the table after the window has entered QUERY, so the failure
    // comes from the query itself and not from opening the database or switching modes.
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, "DROP TABLE \"Runs\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(c);
    type("runquery", "1");
    click("querybutt");
    const QList<ui::ShownMessage> told = {
        {QStringLiteral("The run database could not be read."), ui::MessageIcon::Warning}};
    EXPECT_EQ(ui::takeCapturedMessages(), told);
    // The failure leaves the sheet in QUERY; it does not fall back to VIEW.
    EXPECT_EQ(text("status"), "QUERY");
}

} // namespace
