// A whole run database opens without reading its list of records: every move, count,
// position, lookup and write must come out exactly as on a set that has read its list,
// also where deleted runs left gaps in the rowids, the first or last run went, the table
// is empty, or the table changes beside the set.
#include <functional>
#include <sstream>

#include "fixture.h"
#include "store/error.h"
#include "store/recordimage.h"
#include "store/testaccess.h"

namespace storetest {
namespace {

using store::RecordSet;

struct Script {
    const char* name;
    int lastRun;         // runs 1..lastRun in "Runs"
    const char* deleted; // a list for "run IN (...)" deleted before the set opens; "" none
    std::vector<std::string> steps;
    const char* setUp = ""; // statements run before the set opens
};

void PrintTo(const Script& s, std::ostream* os) {
    *os << s.name;
}

class UnlistedSetTest : public StoreTest, public ::testing::WithParamInterface<Script> {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        const Script& s = GetParam();
        if (s.lastRun >= 2)
            addRuns("Runs", 2, s.lastRun);
        if (s.lastRun == 0)
            store::rawExec(*db_, "DELETE FROM Runs");
        if (*s.deleted)
            store::rawExec(*db_, std::string("DELETE FROM Runs WHERE run IN (") + s.deleted + ")");
        if (*s.setUp)
            store::rawExec(*db_, s.setUp);
    }

    static std::string place(const RecordSet& rs) {
        std::string at;
        if (rs.bof() && rs.eof())
            at = "empty";
        else if (rs.bof())
            at = "BOF";
        else if (rs.eof())
            at = "EOF";
        else if (!rs.hasCurrent())
            at = "none";
        else if (rs.isNewPending())
            at = "new";
        else
            at = std::to_string(currentRun(rs));
        return at + "@" + std::to_string(rs.position()) + "/" + std::to_string(rs.recordCount());
    }

    // One step of a script: a letter and a number. Another set's writes (`+`, `-`) go
    // beside the set under test.
    void apply(RecordSet& rs, const std::string& step, bool listed, std::ostream& out) {
        const char op = step[0];
        const int n = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
        switch (op) {
        case 'F':
            rs.moveFirst();
            break;
        case 'L':
            rs.moveLast();
            break;
        case 'N':
            rs.moveNext();
            break;
        case 'P':
            rs.movePrevious();
            break;
        case '<':
            rs.step(store::Step::Previous);
            break;
        case '>':
            rs.step(store::Step::Next);
            break;
        case 'T':
            rs.moveTo(n);
            break;
        case 'f':
            out << (rs.findFirstRun(n) ? "found " : "missing ");
            break;
        case 'A': // a new run, stored by update()
            rs.addNew();
            rs.setValue("run", std::to_string(n));
            rs.update();
            break;
        case 'a': // a new run left pending: the next step stores it
            rs.addNew();
            rs.setValue("run", std::to_string(n));
            break;
        case 'E': // an edit of the run shown, stored by update()
            rs.setValue("lane", "R" + std::to_string(n));
            rs.update();
            break;
        case 'D':
            rs.deleteCurrent();
            break;
        case 'X':
            rs.dropPending();
            break;
        case 'B':
            rs.beginTransaction();
            break;
        case 'C':
            rs.commit();
            break;
        case 'R':
            rs.rollback();
            break;
        case 'O':
            rs.reload();
            if (listed)
                (void)rs.recordIds();
            break;
        case 'I': { // the ids, as CSV export reads them
            for (const auto id : rs.recordIds())
                out << id << ',';
            out << ' ';
            break;
        }
        case '+': {
            RecordSet other(*db_);
            other.setReadOnly(false);
            other.setSource("Runs");
            other.reload();
            other.addNew();
            other.setValue("run", std::to_string(n));
            other.update();
            break;
        }
        case '-': {
            RecordSet other(*db_);
            other.setReadOnly(false);
            other.setSource("Runs");
            other.reload();
            if (other.findFirstRun(n))
                other.deleteCurrent();
            break;
        }
        case 'K': // the record of run n kept as an undo keeps it
            kept_ = store::readRecordImage(*db_, "Runs", rowidOfRun(n));
            break;
        case 'U': // an undo putting the kept record back
            store::putBackRecords(*db_, "Runs", {*kept_}, {});
            break;
        case 'V': // an undo taking the record of run n away again
            store::putBackRecords(*db_, "Runs", {}, {rowidOfRun(n)});
            break;
        default:
            FAIL() << "unknown step " << step;
        }
    }

    std::int64_t rowidOfRun(int run) const {
        const auto rows = sql("SELECT rowid FROM Runs WHERE run = " + std::to_string(run));
        return rows.empty() ? -1 : std::stoll(*rows[0][0]);
    }
    std::optional<store::RecordImage> kept_;

    std::string trace(bool listed) {
        auto rs = openSet("Runs");
        if (listed)
            (void)rs->recordIds();
        std::ostringstream out;
        out << place(*rs);
        for (const auto& step : GetParam().steps) {
            out << " | " << step << ": ";
            try {
                apply(*rs, step, listed, out);
            } catch (const store::Error&) {
                out << "refused ";
            }
            out << place(*rs);
        }
        rs.reset();
        // What the file holds afterwards, too (by run: a rowid SQLite picks at random has
        // no order).
        for (const auto& row : sql("SELECT run, lane FROM Runs ORDER BY run"))
            out << " [" << row[0].value_or("-") << ":" << row[1].value_or("-") << "]";
        return out.str();
    }
};

TEST_P(UnlistedSetTest, BehavesAsASetThatReadItsList) {
    const std::string listed = trace(true);
    // Each case starts from a file of its own.
    TearDown();
    fs::remove(file_);
    SetUp();
    EXPECT_EQ(trace(false), listed);
}

const Script kScripts[] = {
    {"walk", 6, "", {"N", "N", "L", "N", "N", "P", "P", "F", "P", "P", "N", ">", "L", ">", "<"}},
    {"gaps", 9, "2,3,5,8", {"N", "N", "N", "N", "N", "L", "P", "P", "P", "P", "P", "T3", "N"}},
    {"firstAndLastGone", 6, "1,6", {"L", "N", "P", "F", "P", "N", "T0", "T3", "T9"}},
    {"onlyOneLeft", 4, "1,2,4", {"N", "P", "L", "<", ">", "D", "N", "P"}},
    {"empty", 0, "", {"N", "P", "F", "L", "<", ">", "T0", "f1", "I", "A1", "F", "N"}},
    {"lookups", 7, "4", {"f6", "N", "f4", "f1", "P", "f7", "N", "T2", "f99"}},
    {"addAtTheEnd", 5, "5", {"L", "A9", "N", "P", "a10", "F", "L", "I"}},
    {"addFromTheMiddle", 5, "", {"N", "N", "A6", "N", "N", "N", "a7", "X", "N", "L"}},
    {"addAfterTheLastGone", 5, "", {"L", "D", "A5", "L", "P", "I"}},
    {"editAndDelete", 6, "3", {"N", "E1", "N", "D", "N", "P", "D", "P", "N", "F", "D", "N"}},
    {"deleteFirstAndLast", 5, "", {"D", "N", "L", "D", "P", "N", "I"}},
    {"rollbackOfAnAdd", 4, "", {"L", "B", "A5", "A6", "L", "R", "L", "P"}},
    {"rollbackOfADelete", 5, "2", {"N", "B", "D", "N", "R", "N", "P", "I"}},
    {"commit", 5, "", {"B", "N", "E2", "A6", "C", "L", "I"}},
    {"besideAdd", 4, "", {"N", "+7", "L", "N", "I", "O", "L"}},
    {"besideDelete", 5, "", {"+6", "-5", "L", "P", "f5", "I", "O", "L"}},
    {"besideDeleteOfTheShown", 5, "", {"N", "-2", "N", "P", "O", "N"}},
    {"reloadAfterWrites", 5, "1", {"L", "D", "A8", "O", "L", "P", "F", "N"}},
    {"undoOfADelete", 6, "4", {"K3", "N", "N", "D", "N", "U", "N", "P", "O", "T2", "L", "P"}},
    {"undoOfAnAdd", 5, "", {"L", "A6", "V6", "L", "P", "O", "L", "P"}},
    // With the largest rowid taken, SQLite gives a new record a free rowid below others:
    // it still goes last in the set.
    {"addBelowALargerRowid",
     5,
     "3",
     {"L", "a6", "P", "N", "N", "N", "P", "A7", "L", "P", "P", "F"},
     "INSERT INTO Runs (rowid, run) VALUES (9223372036854775807, 99)"},
    // Walked record by record, the set reads its list on the way.
    {"longWalk", 80, "1,5,40,80",
     [] {
         std::vector<std::string> steps(70, "N");
         steps.insert(steps.end(), {"P", "a90", "L", "P", "P", "f41", "P", "D", "N"});
         steps.insert(steps.end(), 66, "P");
         return steps;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Scripts, UnlistedSetTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty selection and a query's result read their lists at once, as before; a whole
// table opened after them starts unlisted again.
TEST_F(StoreTest, SelectionsKeepTheirListAndTheTableAfterThemCountsAgain) {
    addRuns("Runs", 2, 6);
    store::rawExec(*db_, "DELETE FROM Runs WHERE run IN (1, 4)");
    auto rs = openSet("Runs", true);
    rs->setSelection("Runs", {{"lane", "L", store::PrefixKind::Literal}});
    rs->reload();
    EXPECT_EQ(rs->recordCount(), 4);
    rs->moveLast();
    EXPECT_EQ(currentRun(*rs), 6);
    EXPECT_EQ(rs->position(), 3);
    rs->setEmptySelection("Runs");
    rs->reload();
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof() && rs->eof());
    rs->setSource("Runs");
    rs->reload();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(currentRun(*rs), 2);
    rs->moveLast();
    rs->movePrevious();
    EXPECT_EQ(currentRun(*rs), 5);
    EXPECT_EQ(rs->position(), 2);
}

// A restore replaces the file under the sets: an unlisted one reads the restored
// file's records as a listed one does.
TEST_F(StoreTest, ARestoreUnderAnUnlistedSetReadsTheRestoredRecords) {
    addRuns("Runs", 2, 4);
    const fs::path backup = dir_.path() / "backup.mdb";
    db_->backUpTo(backup);
    addRuns("Runs", 5, 9);
    auto unlisted = openSet("Runs", true);
    auto listed = openSet("Runs", true);
    (void)listed->recordIds();
    for (auto* rs : {unlisted.get(), listed.get()}) {
        rs->moveLast();
        rs->movePrevious();
        ASSERT_EQ(rs->recordCount(), 9);
    }
    db_->restoreFrom(backup);
    for (auto* rs : {unlisted.get(), listed.get()}) {
        EXPECT_EQ(rs->recordCount(), 4);
        rs->moveLast();
        EXPECT_EQ(currentRun(*rs), 4);
        rs->movePrevious();
        EXPECT_EQ(currentRun(*rs), 3);
        EXPECT_EQ(rs->position(), 2);
    }
}

} // namespace
} // namespace storetest
