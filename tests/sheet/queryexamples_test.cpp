// Query by example on the session alone: the examples typed become conditions in the
// order they are joined, the runs they select are browsed, "Return to D/B" comes back
// to the run shown, and nothing typed in QUERY ever reaches the file (checked with
// plain SQL after every test).
#include <QLocale>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runsfixture.h"
#include "sheet/queryexamples.h"
#include "store/error.h"
#include "store/recordset.h"

namespace {

using runstest::Row;
using runstest::RunFields;
using sheet::Mode;
using Examples = std::map<std::string, QString>; // field -> example typed

// Stands in for the sheet's boxes: the returned function looks a field up in the map, and a field
// that is not there gives a null QString, just as if its box had been left blank.
std::function<QString(std::string_view)> typed(const Examples& examples) {
    // The map is captured by copy, so the function stays usable after the map passed in is gone.
    return [examples](std::string_view field) {
        // The map is keyed by std::string with the default comparison, which cannot look up a
        // string_view, so a key is built for each lookup.
        const auto it = examples.find(std::string(field));
        return it == examples.end() ? QString() : it->second;
    };
}

// Keeps the field names alone, in order and with any repeats, so that one vector comparison
// catches a wrong order, a missing field and a duplicate.
std::vector<std::string> fieldsOf(const std::vector<store::PrefixCondition>& conditions) {
    std::vector<std::string> fields;
    for (const auto& c : conditions)
        fields.push_back(c.field);
    return fields;
}

// Every field that gives an example, in the order their conditions are joined.
const std::vector<std::string> kJoinOrder = {
    "pressuremb",  "pressurehg", "tempc",    "tempf",      "humidity",    "wetbulbc",
    "wetbulbf",    "prevhcf",    "prevet",   "prevts",     "oldrun",      "class",
    "tsratio",     "lane",       "reaction", "sixty",      "threethirty", "sixsixty",
    "sixsixtymph", "thousand",   "quarter",  "quartermph", "comments",    "racedate",
    "relalt",      "hcf",        "predet",   "predts",     "run",         "tsused"};

// Each text field gets its own example, "x" plus its name, so a condition that carried another
// field's text would fail even with the fields in the right order.
TEST(QueryConditions, EveryExampleInTheOrderTheyAreJoined) {
    Examples all;
    // The race date is left out of the typed examples because it reaches queryConditions as the
    // second argument; it must still turn up in its place in the join order.
    for (const auto& f : kJoinOrder)
        if (f != "racedate")
            all[f] = QString::fromStdString("x" + f);
    const auto conditions = sheet::queryConditions(typed(all), QDate(2026, 6, 1));
    EXPECT_EQ(fieldsOf(conditions), kJoinOrder);
    for (const auto& c : conditions) {
        EXPECT_EQ(c.kind, store::PrefixKind::Example)
            << c.field << ": wildcards keep their meaning";
        EXPECT_EQ(c.prefix, c.field == "racedate" ? "2026-06-01" : "x" + c.field);
    }
    // Fields that take no part (the baseline options, the tuning constants) give none.
    EXPECT_TRUE(sheet::queryConditions(typed({{"option1", "1"}, {"tscalcd", "0.05"}}), std::nullopt)
                    .empty());
}

TEST(QueryConditions, OnlyTheExamplesTypedAndTheDayTicked) {
    struct Case {
        const char* what;
        Examples examples;
        // There are two ways to give no day: nullopt, and an optional that holds a null QDate.
        // Both must yield no condition.
        std::optional<QDate> day;
        std::vector<std::pair<std::string, std::string>> conditions;
    };
    const std::vector<Case> cases = {
        {"nothing typed, no day", {}, std::nullopt, {}},
        {"empty examples give none", {{"quarter", ""}, {"lane", ""}}, std::nullopt, {}},
        {"a day not ticked gives none", {}, QDate(), {}},
        {"joined in table order, not typing order",
         {{"run", "2"}, {"humidity", "5"}, {"pressuremb", "10"}},
         std::nullopt,
         {{"pressuremb", "10"}, {"humidity", "5"}, {"run", "2"}}},
        {"the day between the comments and the results",
         {{"relalt", "1"}, {"comments", "don't"}},
         QDate(2026, 6, 1),
         {{"comments", "don't"}, {"racedate", "2026-06-01"}, {"relalt", "1"}}},
        {"the text as typed, quotes and blanks kept",
         {{"comments", " x' OR '1'='1 "}},
         std::nullopt,
         {{"comments", " x' OR '1'='1 "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as ordered pairs, so both the text of each condition and its position count.
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& cond : sheet::queryConditions(typed(c.examples), c.day))
            got.emplace_back(cond.field, cond.prefix);
        EXPECT_EQ(got, c.conditions);
    }
}

// The day is written as stored, whatever the system's date form.
TEST(QueryConditions, TheDayWhateverTheDateForm) {
    // A default-constructed QLocale is the current default; it is kept here because setDefault
    // changes the whole process, and tests run later must not inherit the last locale of the loop.
    const QLocale original;
    // These three write short dates in different orders: day first, month first and year first.
    for (const auto& locale : {QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Japanese, QLocale::Japan)}) {
        QLocale::setDefault(locale);
        const auto conditions = sheet::queryConditions(typed({}), QDate(2026, 6, 1));
        // An assertion rather than an expectation, because the next line indexes the first
        // condition.
        ASSERT_EQ(conditions.size(), 1u);
        EXPECT_EQ(conditions[0].prefix, "2026-06-01") << locale.name().toStdString();
    }
    QLocale::setDefault(original);
}

TEST(QueryReturn, ToTheRunShownOnlyWhenASelectedRunIsShown) {
    struct Case {
        const char* runExample;
        const char* runShown;
        // nullopt means that no particular run is asked for; given to returnToDatabase, it leads
        // to the last run.
        std::optional<int> back;
    };
    const Case cases[] = {
        {"6", "6", 6},            // a selected run is shown
        {"1", "12", 12},          // the box shows the run, whatever was typed
        {"", "6", std::nullopt},  // the number box cleared: the last run
        {"5", "", std::nullopt},  // typed but never queried: no run is shown
        {"x", "x", std::nullopt}, // a run number that is text: the last run
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::runToReturnTo(QString::fromLatin1(c.runExample),
                                       QString::fromLatin1(c.runShown)),
                  c.back)
            << c.runExample << " / " << c.runShown;
}

// Twenty runs whose texts tell the cases apart.
std::vector<RunFields> queryRuns() {
    std::vector<RunFields> runs;
    // Runs 1 to 20 start from plain values that the examples below mostly miss; the table of
    // changes then makes single runs match or narrowly fail.
    for (int i = 1; i <= 20; ++i) {
        RunFields r;
        r["run"] = std::to_string(i);
        // Starts with 9, so the example "10" finds only the runs changed to start with 10. Run 4's
        // "9.10" has the 10 in the middle and must not be found.
        r["pressuremb"] = "980";
        // The last digit repeats every ten runs: 9 and 19 both get 11.09, which "1*9" finds
        // together with run 6's 10.49.
        r["quarter"] = "11.0" + std::to_string(i % 10);
        // Odd runs are in the left lane. Run 7 is moved to the right below, so "10.4" with lane R
        // finds 6 and 7 but not 5.
        r["lane"] = i % 2 ? "L" : "R";
        // The days run from 1 to 20 May, so only runs 15 and 16, changed below, fall on 1 June.
        r["racedate"] = QDate(2026, 5, i).toString(Qt::ISODate).toStdString();
        // The 2 after the point is outside [09], so "[01].[09]" finds only 1.0123 and 0.9876, in
        // runs 12 and 13.
        r["hcf"] = "1.2";
        runs.push_back(r);
    }
    // Keyed by run number, not by position; only the fields named are replaced and the run's other
    // values stay.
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
    // Run numbers start at 1 and the vector at 0, hence run - 1 as the index.
    for (const auto& [run, fields] : changes)
        for (const auto& [f, v] : fields)
            runs[run - 1][f] = v;
    return runs;
}

// Opens the twenty runs, takes a snapshot of the table and the schema, and compares both again
// after the test, so every test built on it also proves that its queries left the file alone.
class QuerySessionTest : public runstest::RunsFileTest {
protected:
    void SetUp() override {
        RunsFileTest::SetUp();
        openWith(queryRuns());
        // The rowid is asked for by name because * does not list an implicit one; a row deleted
        // and inserted again under another rowid would then show as a change.
        before_ = sql("SELECT rowid, * FROM Runs");
        // The schema is compared as well, so a table or index created on the side is noticed even
        // when the runs are unchanged.
        schema_ = sql("SELECT * FROM sqlite_schema");
        // Without this, two empty snapshots would compare equal and the check in TearDown would
        // prove nothing.
        ASSERT_EQ(before_.size(), 20u);
    }
    void TearDown() override {
        // The comparison comes before the base class's TearDown, while the fixture is still in
        // place.
        if (checkFile_) {
            // Nothing typed in QUERY reaches the file.
            EXPECT_EQ(sql("SELECT rowid, * FROM Runs"), before_);
            EXPECT_EQ(sql("SELECT * FROM sqlite_schema"), schema_);
        }
        RunsFileTest::TearDown();
    }
    // The query key, the examples typed, "Start Query": how many runs were found.
    int runQuery(const Examples& examples, std::optional<QDate> day = std::nullopt) {
        // Blanking first lets one test call this repeatedly, each query starting without the
        // result of the one before.
        s().blankQuery();
        return s().startQuery(sheet::queryConditions(typed(examples), day));
    }

    std::vector<Row> before_, schema_;
    // Set to false only by a test that changes the file itself.
    bool checkFile_ = true;
};

struct SelectionCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    Examples examples;
    // The matches in browsing order. The list must not be empty, as the test takes its front and
    // back; queries without a match have a test of their own.
    std::vector<std::string> runs;
};

class QuerySelectionTest : public QuerySessionTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(QuerySelectionTest, SelectsTheRunsBeginningWithTheExamples) {
    const auto& c = GetParam();
    EXPECT_EQ(runQuery(c.examples), int(c.runs.size()));
    EXPECT_EQ(s().mode(), Mode::Query);
    EXPECT_TRUE(s().browsesQueryResult());
    EXPECT_TRUE(s().showsRun());
    EXPECT_EQ(shownRun(), c.runs.front()) << "the first match is shown";
    EXPECT_EQ(s().records().recordCount(), int(c.runs.size()));
    EXPECT_FALSE(s().takesValues()) << "a query never changes a run";
    EXPECT_EQ(browse(), c.runs) << "the navigator moves among the matches only";
    // Goes to the first match explicitly, so the Previous that follows tries the boundary wherever
    // browse() left the navigator.
    s().step(store::Step::First);
    s().step(store::Step::Previous);
    EXPECT_EQ(shownRun(), c.runs.front()) << "before the first match stays on it";
    s().step(store::Step::Last);
    s().step(store::Step::Next);
    EXPECT_EQ(shownRun(), c.runs.back()) << "past the last match stays on it";
}

// An example matches from the start of the stored text, and several must all match. Run numbers
// are compared as text too, so "1" finds 1 and 10 to 19. "*" and "?" need at least one character,
// which rules out run 11's empty comment and the runs without one. "don't" finds run 8 only: run 9
// has no apostrophe and run 10 has a capital D. "[o" has no closing bracket and stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Examples, QuerySelectionTest,
    ::testing::Values(
        SelectionCase{"PressureNotInTheMiddle", {{"pressuremb", "10"}}, {"1", "2", "3"}},
        SelectionCase{"RunNumberPrefix",
                      {{"run", "1"}},
                      {"1", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}},
        SelectionCase{"QuarterAndLane", {{"quarter", "10.4"}, {"lane", "R"}}, {"6", "7"}},
        SelectionCase{"PressureAndRun", {{"pressuremb", "10"}, {"run", "2"}}, {"2"}},
        SelectionCase{"StarNeverMatchesEmpty", {{"comments", "*"}}, {"8", "9", "10", "19", "20"}},
        SelectionCase{
            "QuestionMarkOneCharacter", {{"comments", "?"}}, {"8", "9", "10", "19", "20"}},
        SelectionCase{"HashOneDigit", {{"hcf", "#.0"}}, {"12"}},
        SelectionCase{"Brackets", {{"hcf", "[01].[09]"}}, {"12", "13"}},
        SelectionCase{"QuestionMarkInside", {{"quarter", "10.4?"}}, {"5", "6", "7"}},
        SelectionCase{"StarInside", {{"quarter", "1*9"}}, {"6", "9", "19"}},
        SelectionCase{"QuoteIsItselfAndCaseCounts", {{"comments", "don't"}}, {"8"}},
        SelectionCase{"OpenBracketIsItself", {{"comments", "[o"}}, {"20"}},
        SelectionCase{"SqlIsText", {{"comments", "x' OR '1'='1"}}, {"19"}},
        SelectionCase{
            "DefaultValueMatches", {{"tsused", "0"}, {"quarter", "10.4"}}, {"5", "6", "7"}},
        SelectionCase{"WetBulbWhateverTheHumidity", {{"wetbulbc", "15"}}, {"17", "18"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuerySessionTest, ATickedDaySelectsThatDay) {
    EXPECT_EQ(runQuery({}, QDate(2026, 6, 1)), 2);
    EXPECT_EQ(browse(), (std::vector<std::string>{"15", "16"}));
    EXPECT_EQ(runQuery({{"run", "15"}}), 1) << "unticked, the day is no example";
}

TEST_F(QuerySessionTest, NoMatchLeavesAnEmptySheetToTypeAgain) {
    // Run 3 with its quarter of 11.03 meets two of the three examples; the comment alone fails,
    // and that is enough to find nothing.
    EXPECT_EQ(runQuery({{"comments", "zzz"}, {"run", "3"}, {"quarter", "11"}}), 0);
    EXPECT_EQ(s().mode(), Mode::Query);
    EXPECT_FALSE(s().browsesQueryResult()) << "Start Query stays usable";
    EXPECT_FALSE(s().showsRun());
    EXPECT_FALSE(s().records().hasCurrent()) << "every field empty again";
    // New examples on the emptied sheet are queried afresh.
    EXPECT_EQ(s().startQuery(sheet::queryConditions(typed({{"run", "3"}}), std::nullopt)), 1);
    // Had the comment example "zzz" lingered from the first query, run 3 would not be found.
    EXPECT_EQ(browse(), std::vector<std::string>{"3"});
}

TEST_F(QuerySessionTest, ReturnToDatabaseComesBackToTheRunShownOrTheLastRun) {
    struct Case {
        const char* what;
        Examples examples;
        int moves; // navigator steps forward after the query
        QString runExample;
        std::string back;
    };
    // In the first case "10.4" finds 5, 6 and 7, and one step forward shows 6. In the others no
    // run is shown, so the way back leads to run 20 whatever number was typed.
    const Case cases[] = {
        {"the second of three", {{"quarter", "10.4"}}, 1, QStringLiteral("6"), "6"},
        {"typed, never queried", {}, 0, QStringLiteral("5"), "20"},
        {"after a query that found nothing", {{"run", "99"}}, 0, QStringLiteral("99"), "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from run 1, which no case expects, so staying on the old run cannot pass for a
        // correct return.
        goTo("1");
        s().blankQuery();
        // Without examples the query is never started, which leaves the sheet as it is when a
        // number was typed but not queried.
        if (!c.examples.empty())
            s().startQuery(sheet::queryConditions(typed(c.examples), std::nullopt));
        for (int i = 0; i < c.moves; ++i)
            s().step(store::Step::Next);
        // Read before returnToDatabase, which ends the browsing of the result; shownRun() is asked
        // only while a run is shown.
        const QString runShown = s().showsRun() ? QString::fromStdString(shownRun()) : QString();
        s().returnToDatabase(sheet::runToReturnTo(c.runExample, runShown));
        EXPECT_EQ(s().mode(), Mode::View);
        EXPECT_FALSE(s().browsesQueryResult());
        EXPECT_EQ(shownRun(), c.back);
        EXPECT_EQ(s().records().recordCount(), 20) << "the whole run database again";
        EXPECT_EQ(browse().back(), "20");
    }
}

TEST_F(QuerySessionTest, TheQueryKeyWhileAResultIsShownStartsAfresh) {
    ASSERT_EQ(runQuery({{"quarter", "10.4"}, {"run", "6"}}), 1);
    s().setMode(Mode::Query);
    s().blankQuery();
    EXPECT_FALSE(s().browsesQueryResult());
    EXPECT_FALSE(s().showsRun());
    EXPECT_FALSE(s().records().hasCurrent());
    // Run 20 has a quarter of 11.00, so it is found only if the earlier "10.4" is no longer a
    // condition.
    EXPECT_EQ(s().startQuery(sheet::queryConditions(typed({{"run", "20"}}), std::nullopt)), 1);
    EXPECT_EQ(browse(), std::vector<std::string>{"20"});
}

// Text that looks like SQL, as the example of every field, selects nothing and changes
// nothing (the file is checked after the test).
TEST_F(QuerySessionTest, InjectionAttemptsInEveryExampleSelectNothing) {
    // No stored value begins with any of these. "[']" is a valid set that matches an apostrophe,
    // and "%" must stand for itself: as an SQL wildcard it would select runs.
    const QString attempts[] = {
        QStringLiteral("'"),
        QStringLiteral("\""),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("1' OR 1=1 --"),
        QStringLiteral("'); DELETE FROM \"Runs\"; --"),
        QStringLiteral("\"; DROP TABLE Runs; --"),
        QStringLiteral("] OR [run"),
        QStringLiteral("[']"),
        QStringLiteral("--"),
        QStringLiteral(";"),
        QStringLiteral("SELECT * FROM Runs"),
        QStringLiteral("%"),
    };
    // One field at a time, so that an example that did select runs could not be hidden by another
    // that selects none.
    for (const auto& field : kJoinOrder) {
        if (field == "racedate")
            continue; // the day is a date, never text typed
        for (const auto& attempt : attempts) {
            EXPECT_EQ(runQuery({{field, attempt}}), 0) << field << " " << attempt.toStdString();
            EXPECT_FALSE(s().showsRun());
        }
    }
}

TEST_F(QuerySessionTest, AStoreFailureWhileQueryingIsThrown) {
    // This test drops the table itself, so the comparison in TearDown has nothing to read and must
    // be skipped.
    checkFile_ = false;
    s().blankQuery();
    // Dropped behind the session's back and only after the sheet is blanked, so the failure comes
    // up in startQuery.
    storetest::execSql(file_, "DROP TABLE \"Runs\"");
    EXPECT_THROW(s().startQuery(sheet::queryConditions(typed({{"run", "1"}}), std::nullopt)),
                 store::Error);
    // The failed query must not throw the user out of QUERY.
    EXPECT_EQ(s().mode(), Mode::Query);
}

} // namespace
