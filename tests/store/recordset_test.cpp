// The record set as the run sheet drives it: moves, BOF/EOF, pending values, adding,
// deleting, finding a run, values as texts, selections and sorting.
#include <cmath>

#include "fixture.h"
#include "store/error.h"

namespace storetest {
namespace {

using store::Error;
using store::RecordSet;

// "Runs" holding runs 1..5, the first being the record the file was made with.
class RecordSetTest : public StoreTest {
protected:
    // The base SetUp has to run first, because addRuns adds to the "Runs" table it leaves behind.
    // The added numbers start at 2 since run 1 is already there. Positions count from zero, so in
    // these tests run n stands at position n - 1 until a test changes the table.
    void SetUp() override {
        StoreTest::SetUp();
        addRuns("Runs", 2, 5);
    }
    // Where the cursor stands: a run number, "BOF", "EOF", "none" (after a delete).
    static std::string place(const RecordSet& rs) {
        // On an empty set both flags are true, so this case must be tested before the single
        // flags; otherwise an empty set would be reported as "BOF".
        if (rs.bof() && rs.eof())
            return "empty";
        if (rs.bof())
            return "BOF";
        if (rs.eof())
            return "EOF";
        // Neither flag is set after a delete, yet there is no record to read. This test keeps
        // currentRun below from being called without a current record.
        if (!rs.hasCurrent())
            return "none";
        return std::to_string(currentRun(rs));
    }
};

TEST_F(RecordSetTest, MovesAndBofEof) {
    auto rs = openSet("Runs", true);
    EXPECT_EQ(rs->recordCount(), 5);
    EXPECT_EQ(place(*rs), "1");
    rs->movePrevious();
    EXPECT_EQ(place(*rs), "BOF");
    // Further steps before the first record do not add up: after two calls a single moveNext is
    // enough to reach run 1 again. The same holds at the other end, where two moveNext calls past
    // run 5 are undone by one movePrevious.
    rs->movePrevious();
    EXPECT_EQ(place(*rs), "BOF");
    rs->moveNext();
    EXPECT_EQ(place(*rs), "1");
    rs->moveLast();
    EXPECT_EQ(place(*rs), "5");
    EXPECT_EQ(rs->position(), 4);
    rs->moveNext();
    EXPECT_EQ(place(*rs), "EOF");
    EXPECT_FALSE(rs->hasCurrent());
    // At EOF the position is -1, not the record count, so it cannot be used to tell how far along
    // the set the cursor is.
    EXPECT_EQ(rs->position(), -1);
    rs->moveNext();
    EXPECT_EQ(place(*rs), "EOF");
    rs->movePrevious();
    EXPECT_EQ(place(*rs), "5");
    rs->moveFirst();
    EXPECT_EQ(place(*rs), "1");
    rs->moveNext();
    rs->moveNext();
    EXPECT_EQ(place(*rs), "3");
}

TEST_F(RecordSetTest, EmptyTableIsBofAndEofWhateverTheMove) {
    db_->createRunTable("Empty");
    auto rs = openSet("Empty");
    EXPECT_EQ(rs->recordCount(), 0);
    // The four moves run one after another on the same set, so each starts from where the one
    // before left the cursor, and both flags must still be true.
    for (auto move : {&RecordSet::moveFirst, &RecordSet::moveLast, &RecordSet::moveNext,
                      &RecordSet::movePrevious}) {
        (rs.get()->*move)();
        EXPECT_TRUE(rs->bof());
        EXPECT_TRUE(rs->eof());
        EXPECT_FALSE(rs->hasCurrent());
        EXPECT_EQ(rs->value("run"), std::nullopt);
    }
    // Reading and writing differ when nothing is current: value answers Null, while setValue
    // throws.
    EXPECT_THROW(rs->setValue("run", "1"), Error);

    // One record: first and last at once, BOF and EOF both false.
    rs->addNew();
    rs->setValue("run", "1");
    rs->update();
    // There was no record to return to when addNew was called, so the test places the cursor
    // itself rather than rely on where update leaves it.
    rs->moveFirst();
    EXPECT_FALSE(rs->bof());
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(currentRun(*rs), 1);
}

// A navigator key never leaves the set: a step before the first or past the last run
// stays on it; on an empty set nothing is current whatever the key.
TEST_F(RecordSetTest, NavigatorStepsStayOnTheRuns) {
    using store::Step;
    struct Case {
        int from; // run made current first
        Step to;
        int expected;
    };
    // The first and fourth cases are the edges: Previous from run 1 stays on 1 and Next from run 5
    // stays on 5, where movePrevious and moveNext would go to BOF and EOF. The others are ordinary
    // steps.
    const Case cases[] = {
        {1, Step::Previous, 1}, {1, Step::Next, 2}, {3, Step::Previous, 2}, {5, Step::Next, 5},
        {3, Step::First, 1},    {3, Step::Last, 5}, {5, Step::Previous, 4},
    };
    auto rs = openSet("Runs");
    for (const Case& c : cases) {
        // The set is shared by all the cases, so each one first seeks its own starting run instead
        // of going on from the last result.
        rs->findFirstRun(c.from);
        rs->step(c.to);
        EXPECT_EQ(currentRun(*rs), c.expected) << "from run " << c.from;
    }
    db_->createRunTable("Empty");
    auto empty = openSet("Empty");
    for (Step to : {Step::First, Step::Previous, Step::Next, Step::Last}) {
        empty->step(to);
        EXPECT_FALSE(empty->hasCurrent());
    }
}

TEST_F(RecordSetTest, PendingValuesAreWrittenByMovesReloadAndUpdate) {
    // Each entry is a call that must write the pending value first. Starting from run 3, the moves
    // end on different records (4, 2, 1, 5), and findFirstRun seeks run 5, so the edited record is
    // really left behind.
    const std::vector<std::pair<std::string, std::function<void(RecordSet&)>>> writers = {
        {"moveNext", [](RecordSet& rs) { rs.moveNext(); }},
        {"movePrevious", [](RecordSet& rs) { rs.movePrevious(); }},
        {"moveFirst", [](RecordSet& rs) { rs.moveFirst(); }},
        {"moveLast", [](RecordSet& rs) { rs.moveLast(); }},
        {"findFirstRun", [](RecordSet& rs) { rs.findFirstRun(5); }},
        {"reload", [](RecordSet& rs) { rs.reload(); }},
        {"update", [](RecordSet& rs) { rs.update(); }},
    };
    for (const auto& [label, write] : writers) {
        auto rs = openSet("Runs");
        rs->findFirstRun(3);
        // The label makes the text different in each round, for example "9.99 moveNext", so a
        // value left over from an earlier writer could not satisfy the query.
        const std::string text = "9.99 " + label;
        rs->setValue("quarter", text);
        EXPECT_TRUE(rs->hasPending());
        // Until it is written, the change is seen only through value; storedValue still gives what
        // the table holds.
        EXPECT_EQ(rs->value("quarter"), text);
        EXPECT_EQ(rs->storedValue("quarter"), "10.3");
        write(*rs);
        EXPECT_FALSE(rs->hasPending()) << label;
        EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 3"), (std::vector<Row>{{text}}))
            << label;
        rs.reset();
        // Puts back the text that the next round expects from storedValue before its own write.
        execSql(file_, "UPDATE Runs SET quarter = '10.3' WHERE run = 3");
    }
}

TEST_F(RecordSetTest, DroppedPendingValuesAreNotWritten) {
    auto rs = openSet("Runs");
    rs->findFirstRun(2);
    rs->setValue("quarter", "8.88");
    rs->setValue("lane", std::nullopt);
    // Drops the pending fields together, including the Null set for `lane`. The moveNext and
    // reload that follow are both calls that write pending values, so anything left over would
    // show in the final query.
    rs->dropPending();
    EXPECT_EQ(rs->value("quarter"), "10.2");
    rs->moveNext();
    rs->reload();
    EXPECT_EQ(sql("SELECT quarter, lane FROM Runs WHERE run = 2"),
              (std::vector<Row>{{"10.2", "L"}}));
}

TEST_F(RecordSetTest, ReadOnlyRefusesChangesAndTakesEffectAtReload) {
    auto rs = openSet("Runs", true);
    EXPECT_TRUE(rs->isReadOnly());
    EXPECT_THROW(rs->setValue("quarter", "1"), Error);
    EXPECT_THROW(rs->addNew(), Error);
    EXPECT_THROW(rs->deleteCurrent(), Error);
    EXPECT_FALSE(rs->hasPending());

    // setReadOnly only records the wanted mode; reload applies it. Until then the old mode decides
    // what is refused, in both directions.
    rs->setReadOnly(false);
    EXPECT_TRUE(rs->isReadOnly()); // not before the reload
    EXPECT_THROW(rs->setValue("quarter", "1"), Error);
    rs->reload();
    EXPECT_FALSE(rs->isReadOnly());
    rs->setValue("quarter", "7.77");

    // Made read-only with a value pending: the reload still writes it, then refuses.
    rs->setReadOnly(true);
    EXPECT_FALSE(rs->isReadOnly());
    // Order matters inside reload: the pending "7.77" is written under the old mode before the new
    // one takes hold. The other way round the edit would be refused or lost.
    rs->reload();
    EXPECT_TRUE(rs->isReadOnly());
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 1"), (std::vector<Row>{{"7.77"}}));
    EXPECT_THROW(rs->setValue("quarter", "1"), Error);
}

TEST_F(RecordSetTest, AddNewStartsFromTheTableDefaultsAndUpdateReturnsToThePlace) {
    auto rs = openSet("Runs");
    rs->findFirstRun(3);
    rs->addNew();
    EXPECT_TRUE(rs->isNewPending());
    EXPECT_TRUE(rs->hasCurrent());
    // Goes through the whole field list, so a default given to any field other than `tsused` would
    // fail here with the field's name.
    for (const auto& f : rs->fieldNames()) {
        if (f == "tsused")
            EXPECT_EQ(rs->value(f), "0");
        else
            EXPECT_EQ(rs->value(f), std::nullopt) << f;
    }
    // storedValue asks the table, which has no row for this record yet, while value reads the
    // pending record and so already gives "0".
    EXPECT_EQ(rs->storedValue("tsused"), std::nullopt); // nothing stored yet
    rs->setValue("run", "6");
    rs->setValue("quarter", "10.6");
    EXPECT_EQ(rs->value("run"), "6");
    rs->update();
    EXPECT_FALSE(rs->isNewPending());
    EXPECT_EQ(currentRun(*rs), 3); // the record current before addNew
    EXPECT_EQ(rs->recordCount(), 6);
    rs->moveLast();
    EXPECT_EQ(currentRun(*rs), 6);
    // The highest rowid is the row just inserted. The Null in `tscalcd` shows that a field nobody
    // set is stored as Null.
    EXPECT_EQ(sql("SELECT run, tsused, quarter, tscalcd FROM Runs ORDER BY rowid DESC LIMIT 1"),
              (std::vector<Row>{{"6", "0", "10.6", std::nullopt}}));
}

// A table's own DEFAULT clauses are the file's text: a new record of a run database
// takes the program's run layout defaults (`tsused` "0"), whatever the table declares.
TEST_F(RecordSetTest, DefaultsComeFromTheRunLayoutNotTheTable) {
    // SQLite fills in a DEFAULT when an insert leaves the column out. Since `lane` and `n` come
    // back Null rather than 'R' and 7, the new record has to be written with those Nulls given
    // explicitly. `run` may stay Null here because this table does not require it.
    execSql(file_, "CREATE TABLE Custom (run SMALLINT, lane TEXT DEFAULT 'R', tsused TEXT, "
                   "n SMALLINT DEFAULT 7)");
    auto rs = openSet("Custom");
    rs->addNew();
    EXPECT_EQ(rs->value("lane"), std::nullopt);
    EXPECT_EQ(rs->value("tsused"), "0");
    EXPECT_EQ(rs->value("n"), std::nullopt);
    rs->update();
    EXPECT_EQ(sql("SELECT run, lane, tsused, n FROM Custom"),
              (std::vector<Row>{{std::nullopt, std::nullopt, "0", std::nullopt}}));
}

TEST_F(RecordSetTest, MoveWithANewRecordPendingStoresItAndMovesFromTheOldPlace) {
    struct Case {
        std::string label;
        std::function<void(RecordSet&)> move;
        std::string expected;
    };
    // The cursor stands on run 5 when the new record is begun. A move first stores run 6 behind it
    // and then counts from run 5: previous gives 4, next gives the new 6. Reload stores it too,
    // but starts again on the first record.
    const std::vector<Case> cases = {
        {"previous", [](RecordSet& rs) { rs.movePrevious(); }, "4"},
        {"next", [](RecordSet& rs) { rs.moveNext(); }, "6"},
        {"last", [](RecordSet& rs) { rs.moveLast(); }, "6"},
        {"first", [](RecordSet& rs) { rs.moveFirst(); }, "1"},
        {"reload", [](RecordSet& rs) { rs.reload(); }, "1"},
    };
    for (const auto& c : cases) {
        auto rs = openSet("Runs");
        rs->moveLast();
        rs->addNew();
        rs->setValue("run", "6");
        c.move(*rs);
        EXPECT_EQ(place(*rs), c.expected) << c.label;
        EXPECT_EQ(sql("SELECT count(*) FROM Runs WHERE run = 6"), (std::vector<Row>{{"1"}}))
            << c.label;
        // Takes run 6 out again; otherwise moveLast in the next round would start from 6 instead
        // of 5 and the count would be 2.
        execSql(file_, "DELETE FROM Runs WHERE run = 6");
    }
}

TEST_F(RecordSetTest, DroppedNewRecordIsNotStored) {
    auto rs = openSet("Runs");
    rs->findFirstRun(2);
    rs->addNew();
    rs->setValue("run", "6");
    // For a new record this drops the record itself, not just its values, and the cursor is back
    // on run 2, where addNew was called.
    rs->dropPending();
    EXPECT_FALSE(rs->isNewPending());
    EXPECT_EQ(currentRun(*rs), 2);
    rs->moveLast();
    EXPECT_EQ(currentRun(*rs), 5);
    EXPECT_EQ(sql("SELECT count(*) FROM Runs"), (std::vector<Row>{{"5"}}));
}

TEST_F(RecordSetTest, NewRecordWithoutRunIsRefusedAndStaysPending) {
    auto rs = openSet("Runs");
    rs->addNew();
    rs->setValue("quarter", "10.0");
    // A failed update must not throw away what was typed: the new record stays pending with its
    // values, so adding the missing run and calling update again is enough. The final count of 6
    // shows that the refused try left no row behind.
    EXPECT_THROW(rs->update(), Error); // `run` is required
    EXPECT_TRUE(rs->isNewPending());
    EXPECT_EQ(rs->value("quarter"), "10.0");
    rs->setValue("run", "6");
    rs->update();
    EXPECT_EQ(sql("SELECT count(*) FROM Runs"), (std::vector<Row>{{"6"}}));
}

TEST_F(RecordSetTest, DeleteLeavesNoCurrentAndMovesGoAroundIt) {
    struct Case {
        int deleteRun;
        bool next;
        std::string expected;
    };
    // After a delete the cursor stands in the gap. With run 3 gone, previous gives 2 and next
    // gives 4, so no neighbour is skipped. At the ends there may be no neighbour: previous from
    // the gap of run 1 is BOF, next from that of run 5 is EOF.
    const std::vector<Case> cases = {
        {3, false, "2"}, {3, true, "4"},   {1, false, "BOF"},
        {1, true, "2"},  {5, true, "EOF"}, {5, false, "4"},
    };
    for (const auto& c : cases) {
        // Each case deletes a run, so each gets a file of its own and starts again from runs 1 to
        // 5.
        TempDir dir;
        const auto file = dir.path() / "d.mdb";
        auto db = store::Database::create(file);
        {
            RecordSet rs(*db);
            // Mode and source only take effect at a reload, so both are set before it.
            rs.setReadOnly(false);
            rs.setSource("Runs");
            rs.reload();
            for (int run = 2; run <= 5; ++run) {
                rs.addNew();
                rs.setValue("run", std::to_string(run));
                rs.update();
            }
            ASSERT_TRUE(rs.findFirstRun(c.deleteRun));
            rs.deleteCurrent();
            EXPECT_FALSE(rs.hasCurrent());
            // The gap is a state of its own: no record is current, but the cursor is neither
            // before the first nor past the last.
            EXPECT_FALSE(rs.bof());
            EXPECT_FALSE(rs.eof());
            EXPECT_EQ(rs.value("run"), std::nullopt);
            EXPECT_EQ(rs.recordCount(), 4);
            if (c.next)
                rs.moveNext();
            else
                rs.movePrevious();
            EXPECT_EQ(place(rs), c.expected)
                << "delete " << c.deleteRun << (c.next ? " next" : " previous");
        }
        EXPECT_EQ(
            query(file, "SELECT count(*) FROM Runs WHERE run = " + std::to_string(c.deleteRun)),
            (std::vector<Row>{{"0"}}));
    }
}

TEST_F(RecordSetTest, DeletingTheOnlyRecordEmptiesTheSet) {
    // Unlike createRunTable, which leaves the table empty, this one gives it a first record, the
    // one deleted here.
    db_->createRunDatabase("One", 0.0f, 0.2f);
    auto rs = openSet("One");
    rs->deleteCurrent();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
}

TEST_F(RecordSetTest, FindFirstRunTakesTheFirstInStoredOrder) {
    addRuns("Runs", 3, 3); // a second run 3, stored last
    auto rs = openSet("Runs", true);
    // Starting from the last row, which is itself a run 3, shows that the search begins at the top
    // and not at the cursor. The stored order is 1, 2, 3, 4, 5, 3, so the answer is position 2 and
    // not 5.
    rs->moveLast();
    EXPECT_TRUE(rs->findFirstRun(3));
    EXPECT_EQ(rs->position(), 2);
    EXPECT_TRUE(rs->findFirstRun(5));
    EXPECT_EQ(rs->position(), 4);

    EXPECT_FALSE(rs->findFirstRun(9));
    EXPECT_EQ(rs->position(), 4); // unchanged
    // Two steps are needed: position 4 is run 5, the first step reaches the second run 3 at
    // position 5, and the next goes to EOF.
    rs->moveNext();
    rs->moveNext();
    EXPECT_FALSE(rs->findFirstRun(-1));
    EXPECT_TRUE(rs->eof()); // still where it was

    // Within a selection that leaves out the first run 3, the second one is found.
    rs->setSelection("Runs", {{"quarter", "10.3"}});
    rs->reload();
    ASSERT_EQ(rs->recordCount(), 2);
    // Both runs 3 have the quarter "10.3", so the selection held two records. Changing the one
    // with the lower rowid leaves only the later one after the reload.
    execSql(file_, "UPDATE Runs SET quarter = 'x' WHERE rowid = (SELECT min(rowid) FROM Runs "
                   "WHERE run = 3)");
    rs->reload();
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_TRUE(rs->findFirstRun(3));
    EXPECT_EQ(rs->value("quarter"), "10.3");
    // Run 1 is in the table but not in the selection, and the search does not look outside the
    // set.
    EXPECT_FALSE(rs->findFirstRun(1));
}

TEST_F(RecordSetTest, IntegerFieldsTakeWholeNumbersInSixteenBits) {
    auto rs = openSet("Runs");
    rs->findFirstRun(2);
    // The text is turned into a number and shown again in plain form: "1e2" becomes "100" and
    // "12.0" becomes "12". An empty text clears the field to Null. The value reads the same before
    // and after update, so the form is settled in setValue.
    const std::vector<std::pair<std::string, std::optional<std::string>>> accepted = {
        {"32767", "32767"}, {"-32768", "-32768"}, {" 7 ", "7"},
        {"1e2", "100"},     {"12.0", "12"},       {"", std::nullopt},
    };
    for (const auto& [text, shown] : accepted) {
        rs->setValue("option1", text);
        EXPECT_EQ(rs->value("option1"), shown) << text;
        rs->update();
        EXPECT_EQ(rs->value("option1"), shown) << text;
        EXPECT_EQ(sql("SELECT option1 FROM Runs WHERE run = 2"), (std::vector<Row>{{shown}}));
    }
    rs->setValue("option1", "1");
    rs->update();
    // The refusals cover one past each limit, text after a number, fractions and words. 65536
    // matters because cutting it to sixteen bits would give a harmless-looking 0.
    for (const std::string text : {"32768", "-32769", "65536", "5x", "1.5", "abc", "1e9", "--1"}) {
        EXPECT_THROW(rs->setValue("option1", text), Error) << text;
        EXPECT_FALSE(rs->hasPending()) << text;
    }
    // The refused texts left nothing pending, so this update has nothing to write and the 1 stored
    // before the loop must survive.
    rs->update();
    EXPECT_EQ(sql("SELECT option1 FROM Runs WHERE run = 2"), (std::vector<Row>{{"1"}}));
}

TEST_F(RecordSetTest, SingleFieldsKeepSinglePrecision) {
    auto rs = openSet("Runs");
    rs->setValue("tscalcd", "0.1");
    rs->setValue("predcalcd", "0.2726168");
    rs->update();
    EXPECT_EQ(rs->value("tscalcd"), "0.1");
    EXPECT_EQ(rs->singleValue("tscalcd"), 0.1f);
    EXPECT_EQ(rs->value("predcalcd"), "0.2726168");
    // 0.1 has no exact binary form. The stored number is the nearest float widened to double,
    // about 0.10000000149, not the double 0.1, although the text form still reads "0.1".
    EXPECT_EQ(queryDouble(file_, "SELECT tscalcd FROM Runs WHERE run = 1"),
              static_cast<double>(0.1f));
    EXPECT_EQ(queryDouble(file_, "SELECT predcalcd FROM Runs WHERE run = 1"),
              static_cast<double>(0.2726168f));

    // A float that seven digits cannot tell apart from its neighbour is kept exactly.
    const float f = std::nextafter(1.0f, 2.0f);
    rs->setSingleValue("tscalcd", f);
    EXPECT_EQ(rs->singleValue("tscalcd"), f);
    rs->update();
    EXPECT_EQ(rs->singleValue("tscalcd"), f);
    // The float is about 1.00000012, which shows as "1" in seven digits. Copying such a field
    // through its text would lose the difference, so exact copies must use singleValue and
    // setSingleValue.
    EXPECT_EQ(rs->value("tscalcd"), "1");
    EXPECT_EQ(queryDouble(file_, "SELECT tscalcd FROM Runs WHERE run = 1"), static_cast<double>(f));
    rs->setSingleValue("tscalcd", std::nullopt);
    rs->update();
    EXPECT_EQ(rs->singleValue("tscalcd"), std::nullopt);

    // "1e39" is a well-formed number but lies beyond the largest float, about 3.4e38.
    for (const std::string text : {"abc", "1e39", "0.1x"})
        EXPECT_THROW(rs->setValue("predcalcd", text), Error) << text;
}

TEST_F(RecordSetTest, DatesAreDateOnlyIsoTexts) {
    auto rs = openSet("Runs");
    rs->setValue("racedate", "2024-02-29");
    rs->update();
    EXPECT_EQ(rs->value("racedate"), "2024-02-29");
    EXPECT_EQ(sql("SELECT racedate, typeof(racedate) FROM Runs WHERE run = 1"),
              (std::vector<Row>{{"2024-02-29", "text"}}));
    // Some of these have the right shape but name no real day, such as 29 February in 2023 or 31
    // April. Others name a day in the wrong form: a missing leading zero, a time added, slashes.
    // Year 0000 is refused too.
    for (const std::string text : {"2023-02-29", "2024-13-01", "2024-04-31", "2024-1-5",
                                   "2024-01-01 10:00", "01/02/2024", "0000-01-01", "x"})
        EXPECT_THROW(rs->setValue("racedate", text), Error) << text;
    rs->setValue("racedate", "");
    rs->update();
    EXPECT_EQ(sql("SELECT racedate FROM Runs WHERE run = 1"), (std::vector<Row>{{std::nullopt}}));
}

TEST_F(RecordSetTest, TextsAreKeptVerbatimAndNullDiffersFromEmpty) {
    auto rs = openSet("Runs");
    // Text fields are not parsed: "010.50" keeps its zeros and " 0.5 " its spaces. The empty
    // `lane` stays an empty text, whereas integer and date fields turn "" into Null. The quotes
    // and semicolon in the last text would break an SQL statement if pasted in unescaped.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"quarter", "010.50"}, {"lane", ""},        {"comments", "line 1\nline 2 \t"},
        {"hcf", std::nullopt}, {"tsused", " 0.5 "}, {"comments", "caf\xc3\xa9 \"' ;"},
    };
    for (const auto& [field, text] : cases) {
        rs->setValue(field, text);
        rs->update();
        EXPECT_EQ(rs->value(field), text) << field;
        EXPECT_EQ(sql("SELECT " + field + " FROM Runs WHERE run = 1"), (std::vector<Row>{{text}}))
            << field;
    }
}

TEST_F(RecordSetTest, FieldNamesIgnoreCaseButKeepTheirSpelling) {
    auto rs = openSet("Runs");
    // The number of fields and the place of `run` are pinned here, so a change of the run layout
    // has to be made in this test as well.
    EXPECT_EQ(rs->fieldNames().size(), 38u);
    EXPECT_EQ(rs->fieldNames()[18], "run");
    EXPECT_TRUE(rs->hasField("RUN"));
    EXPECT_EQ(rs->value("Run"), "1");
    rs->setValue("QUARTER", "9.1");
    EXPECT_EQ(rs->value("quarter"), "9.1");
    EXPECT_FALSE(rs->hasField("goldrun"));
    // value gives Null both for an unknown field and for an empty one; hasField is what tells them
    // apart. Writing to an unknown field throws.
    EXPECT_EQ(rs->value("goldrun"), std::nullopt);
    EXPECT_THROW(rs->setValue("goldrun", "1"), Error);
}

TEST_F(RecordSetTest, SelectionMatchesExactPrefixesOnly) {
    execSql(file_, "UPDATE Runs SET pressuremb = CASE run WHEN 1 THEN '1013' WHEN 2 THEN "
                   "'1_13' WHEN 3 THEN '50% up' WHEN 4 THEN 'Lx' ELSE '500' END, "
                   "lane = CASE WHEN run > 3 THEN 'l' ELSE 'L' END");
    struct Case {
        std::vector<store::PrefixCondition> conditions;
        std::vector<int> runs;
    };
    // With LIKE, "1_" would also take run 1's '1013' and "50%" would take run 5's '500'. Several
    // conditions must all hold: `lane` "l" gives runs 4 and 5, `pressuremb` "5" gives 3 and 5, so
    // only 5 is left.
    const std::vector<Case> cases = {
        {{{"pressuremb", "1_"}}, {2}}, // '_' is no wildcard
        {{{"pressuremb", "1"}}, {1, 2}},
        {{{"pressuremb", "50%"}}, {3}}, // '%' is no wildcard
        {{{"pressuremb", "l"}}, {}},    // letter case counts
        {{{"pressuremb", "L"}}, {4}},
        {{{"lane", "L"}}, {1, 2, 3}},
        {{{"lane", "l"}, {"pressuremb", "5"}}, {5}},
        {{{"run", "2"}}, {2}}, // a number field by its text
        {{{"quarter", "10."}, {"pressuremb", "1"}},
         {2}}, // run 1 has no quarter: Null never matches
    };
    for (const auto& c : cases) {
        auto rs = openSet("Runs", true);
        rs->setSelection("Runs", c.conditions);
        rs->reload();
        EXPECT_TRUE(rs->isSelection());
        std::vector<int> runs;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            runs.push_back(currentRun(*rs));
        EXPECT_EQ(runs, c.runs) << c.conditions.front().field << " " << c.conditions.front().prefix;
        EXPECT_EQ(rs->recordCount(), static_cast<int>(c.runs.size()));
    }
    RecordSet rs(*db_);
    rs.setSelection("Runs", {{"nosuchfield", "1"}});
    // setSelection accepts an unknown field name without complaint; the error comes at the reload,
    // so callers must be ready for it there.
    EXPECT_THROW(rs.reload(), Error);
}

TEST_F(RecordSetTest, SortedSourceOrdersNumbersWithNullsFirst) {
    auto rs = openSet("tstuner");
    for (const auto& [run, et] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"1", "10.25"}, {"2", "9.5"}, {"3", std::nullopt}, {"4", "100"}, {"5", "9.5"}}) {
        rs->addNew();
        rs->setValue("run", run);
        rs->setValue("standardet", et);
        rs->update();
    }
    rs->setSortedSource("tstuner", "standardet");
    rs->reload();
    std::vector<std::string> order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        order.push_back(*rs->value("run"));
    // As numbers the order is 9.5, 9.5, 10.25, 100; as texts "10.25" and "100" would come before
    // "9.5". The two equal times keep their stored order, run 2 before run 5.
    EXPECT_EQ(order, (std::vector<std::string>{"3", "2", "5", "1", "4"}));
    EXPECT_TRUE(rs->findFirstRun(5)); // `run` is text in a tuner table
    EXPECT_EQ(rs->position(), 2);
    rs->moveFirst();
    rs->moveNext();
    EXPECT_EQ(rs->value("standardet"), "9.5");
    rs->setValue("standardet", "1.123456789012345678");
    rs->update();
    // This column is shown with fifteen significant digits, against seven for the single fields of
    // a run table, so the last shown digits 345678 are rounded to 35.
    EXPECT_EQ(rs->value("standardet"), "1.12345678901235");
}

TEST_F(RecordSetTest, ARecordWrittenThroughAnotherSetReadsFresh) {
    auto shown = openSet("Runs", true);
    shown->findFirstRun(2);
    EXPECT_EQ(shown->value("quarter"), "10.2");
    auto writer = openSet("Runs");
    writer->findFirstRun(2);
    writer->setValue("quarter", "9.87");
    writer->update();
    // The first set has already read run 2 and has neither moved nor reloaded since, so a copy
    // kept from that read would still give "10.2".
    EXPECT_EQ(shown->value("quarter"), "9.87");
    EXPECT_EQ(shown->storedValue("quarter"), "9.87");
}

TEST_F(RecordSetTest, ReloadOnAMissingTableKeepsTheOldSource) {
    auto rs = openSet("Runs", true);
    rs->moveLast();
    rs->setSource("Gone");
    // The new source is only tried at the reload. When that fails, the set keeps its old table,
    // its records and its place on run 5, and it still holds "Runs" against being dropped.
    EXPECT_THROW(rs->reload(), Error);
    EXPECT_TRUE(rs->isBound());
    EXPECT_EQ(currentRun(*rs), 5);
    EXPECT_THROW(db_->dropTable("Runs"), Error); // still held
}

} // namespace
} // namespace storetest
