// The pattern language of query examples: the matcher as a table of cases, and the
// same language as an SQL function inside selections on a real file.
#include <sqlite3.h>

#include "fixture.h"
#include "store/error.h"
#include "store/pattern.h"
#include "store/testaccess.h"

namespace storetest {
namespace {

using store::beginsWithExample;
using store::PrefixCondition;
using store::PrefixKind;

struct MatchCase {
    const char* text;
    const char* example;
    bool matches;
};

TEST(PatternTest, ExamplesMatchTheStartOfTheText) {
    const MatchCase cases[] = {
        // A prefix, as the racer sees the number.
        {"1013.2", "10", true},
        {"1002", "10", true},
        {"10", "10", true},
        {"9.10", "10", false},
        {"1", "10", false},
        // An empty field never matches, whatever the example.
        {"", "*", false},
        {"", "", false},
        {"abc", "", true},
        // * any run, ? any one character, # one digit.
        {"x", "*", true},
        {"x", "?", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"1a", "#", true},
        {"a1", "#", false},
        {"10.45", "##.#", true},
        {"1.45", "##", false},
        {"10.45 hot day", "10*hot", true},
        {"10.45 hot day", "10*cold", false},
        {"aXbXc", "a*b*c", true},
        {"aaab", "*ab", true},
        {"abcab", "a*c*d", false},
        {"abc", "a**c", true},
        // Brackets: any one of the characters, each itself (no ranges).
        {"L1", "[LR]", true},
        {"R", "[LR]", true},
        {"1", "[LR]", false},
        {"b", "[a-c]", false},
        {"-", "[a-c]", true},
        {"*x", "[*]", true},
        {"ax", "[*]", false},
        {"?", "[?]", true},
        {"#", "[#]", true},
        {"[", "[[]", true},
        {"x", "[]", false}, // an empty set matches no character
        {"[]", "[]", false},
        {"x]", "x]", true}, // a closing bracket alone is itself
        // A "[" without its "]" stands for itself.
        {"[abc", "[ab", true},
        {"ab", "[ab", false},
        {"[", "[", true},
        {"a[b", "a[", true},
        {"a[b]", "a[*", true},
        // Quotes and SQL's own wildcards are ordinary characters.
        {"don't lift", "don't", true},
        {"dont lift", "don't", false},
        {"say \"hi\"", "say \"", true},
        {"50% up", "50%", true},
        {"500", "50%", false},
        {"1_13", "1_", true},
        {"1013", "1_", false},
        {"a\\b", "a\\", true},
        {"ab", "a\\", false},
        // Letter case counts.
        {"Lane", "lane", false},
        {"L", "l", false},
        // Characters, not bytes.
        {"\xC3\x9c"
         "berholt",
         "?ber", true},
        {"\xC3\xA9"
         "clair",
         "[\xC3\xA8\xC3\xA9]", true},
        {"\xC3\xBC", "??", false},
        {"\xFF"
         "a",
         "?a", true},
        {"\xFF", "\xFE", false},
        // Text that looks like SQL is only text.
        {"x' OR '1'='1", "x' OR", true},
        {"abc", "' OR '1'='1", false},
        {"abc", "%' OR 1=1 --", false},
        {"-- note", "--", true},
        {"; DROP TABLE Runs", "; DROP", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(beginsWithExample(c.text, c.example), c.matches)
            << "text \"" << c.text << "\" example \"" << c.example << "\"";
}

TEST(PatternTest, LiteralExampleMatchesTheTextItself) {
    EXPECT_EQ(store::literalExample("a*b?[#]"), "a[*]b[?][[][#]]");
    for (const char* t : {"a*b", "1?", "[x]", "#1", "[", "a]", "don't", "50%_"}) {
        EXPECT_TRUE(beginsWithExample(t, store::literalExample(t))) << t;
        EXPECT_TRUE(beginsWithExample(std::string(t) + "tail", store::literalExample(t))) << t;
    }
    EXPECT_FALSE(beginsWithExample("ab", store::literalExample("a*")));
    EXPECT_FALSE(beginsWithExample("1x", store::literalExample("#")));
}

// "Runs" with runs 1..5 holding texts chosen to tell the cases apart.
class SelectionTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addRuns("Runs", 2, 12);
        execSql(file_,
                "UPDATE Runs SET pressuremb = CASE run WHEN 1 THEN '1013.2' WHEN 2 THEN '1002' "
                "WHEN 3 THEN '10' WHEN 4 THEN '9.10' WHEN 5 THEN '50% up' WHEN 6 THEN '1_13' "
                "ELSE NULL END, "
                "comments = CASE run WHEN 2 THEN 'don''t lift' WHEN 3 THEN 'dont lift' "
                "WHEN 4 THEN '[abc' WHEN 5 THEN '' WHEN 6 THEN 'x'' OR ''1''=''1' END, "
                "lane = CASE WHEN run % 2 = 0 THEN 'R' ELSE 'L' END, "
                "racedate = CASE run WHEN 3 THEN '2026-05-03' WHEN 4 THEN '2026-05-30' END");
    }

    std::vector<int> select(std::vector<PrefixCondition> conditions) {
        for (auto& c : conditions)
            c.kind = PrefixKind::Example;
        store::RecordSet rs(*db_);
        rs.setSelection("Runs", std::move(conditions));
        rs.reload();
        std::vector<int> runs;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            runs.push_back(currentRun(rs));
        EXPECT_EQ(rs.recordCount(), static_cast<int>(runs.size()));
        return runs;
    }
};

TEST_F(SelectionTest, ExamplesSelectInsideTheFile) {
    struct Case {
        std::vector<PrefixCondition> conditions;
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {{{"pressuremb", "10"}}, {1, 2, 3}},
        {{{"pressuremb", "*"}}, {1, 2, 3, 4, 5, 6}}, // Null never matches
        {{{"pressuremb", "?"}}, {1, 2, 3, 4, 5, 6}},
        {{{"pressuremb", "#.#"}}, {4}},
        {{{"pressuremb", "1[0_]"}}, {1, 2, 3, 6}},
        {{{"pressuremb", "50%"}}, {5}},
        {{{"pressuremb", "1_"}}, {6}},
        {{{"run", "1"}}, {1, 10, 11, 12}},
        {{{"run", "1"}, {"lane", "R"}}, {10, 12}}, // joined with AND
        {{{"lane", "R"}, {"run", "1"}}, {10, 12}},
        {{{"comments", "don't"}}, {2}},
        {{{"comments", "*"}}, {2, 3, 4, 6}}, // an empty text never matches
        {{{"comments", "[ab"}}, {4}},        // unclosed bracket: itself
        {{{"comments", "x' OR '1'='1"}}, {6}},
        {{{"comments", "' OR '1'='1"}}, {}},
        {{{"comments", "%"}}, {}},
        {{{"racedate", "2026-05-03"}}, {3}},
        {{{"racedate", "2026-05"}}, {3, 4}},
        {{{"quarter", "10.1"}}, {10, 11, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(c.conditions), c.runs)
            << c.conditions.front().field << " " << c.conditions.front().prefix;
}

// A number is matched as the text the field shows: a Single by its 7-digit text, not
// by the longer text of the double it is stored as.
TEST_F(SelectionTest, NumbersMatchAsTheSheetShowsThem) {
    {
        auto rs = openSet("Runs");
        rs->moveFirst();
        rs->setSingleValue("tscalcd", 9.1f);
        rs->update();
    }
    ASSERT_EQ(sql("SELECT tscalcd FROM Runs WHERE run = 1"),
              (std::vector<Row>{{"9.10000038146973"}}));
    EXPECT_EQ(select({{"tscalcd", "9.1"}}), (std::vector<int>{1}));
    EXPECT_EQ(select({{"tscalcd", "9.10"}}), std::vector<int>{});
    EXPECT_EQ(select({{"tscalcd", "9.1#"}}), std::vector<int>{});
}

TEST_F(SelectionTest, HostileExamplesSelectOnlyWhatTheyMatchAndChangeNothing) {
    const auto before = sql("SELECT rowid, * FROM Runs");
    const auto schemaBefore = sql("SELECT * FROM sqlite_schema");
    for (const char* e : {"'",
                          "''",
                          "\"",
                          "'; DELETE FROM Runs; --",
                          "\"); DROP TABLE Runs; --",
                          "1' OR '1'='1",
                          "1 OR 1=1",
                          "]",
                          "[']",
                          "--",
                          ";",
                          "%",
                          "_",
                          "\\",
                          "SELECT",
                          "DROP TABLE tstuner",
                          "NULL",
                          "?9x",
                          ":a",
                          "@a",
                          "$a"}) {
        for (const char* field : {"pressuremb", "run", "racedate", "comments", "tscalcd"})
            EXPECT_EQ(select({{field, e}}), std::vector<int>{}) << field << " " << e;
    }
    EXPECT_EQ(sql("SELECT rowid, * FROM Runs"), before);
    EXPECT_EQ(sql("SELECT * FROM sqlite_schema"), schemaBefore);
}

TEST_F(SelectionTest, EmptySelectionHoldsNoRecordAndSourceBindsAllAgain) {
    store::RecordSet rs(*db_);
    rs.setEmptySelection("Runs");
    rs.reload();
    EXPECT_TRUE(rs.isSelection());
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    rs.setSource("Runs");
    rs.reload();
    EXPECT_FALSE(rs.isSelection());
    EXPECT_EQ(rs.recordCount(), 12);
}

// A file from elsewhere cannot make its own views or triggers call the function.
TEST_F(SelectionTest, FunctionRefusesToRunFromTheFilesSchema) {
    execSql(file_, "CREATE VIEW sneaky AS SELECT run FROM Runs WHERE "
                   "begins_with_example(lane, 'L', 0)");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(store::rawHandle(*db_), "SELECT count(*) FROM sneaky", -1, &st, nullptr),
        SQLITE_ERROR);
    sqlite3_finalize(st);
    ASSERT_EQ(
        sqlite3_prepare_v2(store::rawHandle(*db_),
                           "SELECT count(*) FROM Runs WHERE begins_with_example(lane, 'L', 0)", -1,
                           &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 6);
    sqlite3_finalize(st);
}

} // namespace
} // namespace storetest
