// The session's work on the whole file, with no window: run databases made and deleted
// with their seed constants, runs in and out as CSV, back-up and restore and the modes
// they run in, what a tuner reads of the runs shown and the constant it keeps. What the
// file holds afterwards is read back with plain SQL.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/modetable.h"
#include "sheet/session.h"
#include "store/csv.h"
#include "store/error.h"
#include "store/recordset.h"
#include "tests/store/fixture.h"

namespace {

using sheet::FileWork;
using sheet::Mode;
using sheet::SeedConstants;
using sheet::Session;
using storetest::Row;
namespace fs = std::filesystem;

// The session asks a callable for its date, so a fixed day handed over in SetUp keeps the results
// the same whenever the tests run.
const QDate kToday(2026, 12, 15);

// "Season": runs 1..5 (run 1 carries the constants 0.05 and 0.25); "Other": runs 1..2
// (constants 0.0375 and 0.3). The session is bound to "Season".
class SessionFilesTest : public storetest::StoreTest {
protected:
    // The base set-up comes first because db_ is used right after it. "Runs" is deleted so that
    // the catalogue holds just the two run databases the tests expect, and both are made before
    // the session loads its catalogue and binds one of them.
    void SetUp() override {
        StoreTest::SetUp();
        db_->deleteRunDatabase("Runs");
        db_->createRunDatabase("Season", 0.05f, 0.25f);
        // Creating a run database already stores run 1 with its constants, so the runs added begin
        // at 2.
        addRuns("Season", 2, 5);
        db_->createRunDatabase("Other", 0.0375f, 0.3f);
        addRuns("Other", 2, 2);
        session_ = std::make_unique<Session>(*db_, [] { return kToday; });
        s().loadCatalogue();
        // Binding returns the number of runs shown and leaves the session on the last one. Later
        // tests count on standing on run 5 without stepping there.
        EXPECT_EQ(s().bindRunDatabase("Season"), 5);
    }
    // The session was built on *db_, so it must go before the base class tears its own part down.
    void TearDown() override {
        session_.reset();
        StoreTest::TearDown();
    }

    Session& s() { return *session_; }
    std::vector<std::string> names() const { return session_->runDatabaseNames(); }
    // A snapshot of the schema in the order it was made, indexes included because the type is read
    // too. Comparing one taken before with one taken after shows anything added, lost or made anew
    // at another place.
    std::vector<Row> tables() const {
        return sql("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY "
                   "rowid");
    }
    // The table name goes between double quotes as it stands, so it must hold none itself.
    // count(*) gives one row that is not null even for an empty table, which is why the first cell
    // can be read without a check.
    std::string count(const std::string& table) const {
        return *sql("SELECT count(*) FROM \"" + table + "\"")[0][0];
    }
    // Binary mode keeps the line ends as the test wrote them, \n or \r\n, on every platform. The
    // stream is a temporary that closes at the end of its statement, so the file is complete when
    // its path is returned. Tests also use this for files that are not CSV.
    fs::path csvFile(const std::string& name, const std::string& content) const {
        const fs::path p = dir_.path() / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // The session in `mode` as the sheet puts it there.
    void enter(Mode mode) {
        // VIEW needs no step, since the session starts there; enter() therefore expects a session
        // that is in VIEW, which leave() brings back between two modes.
        switch (mode) {
        case Mode::View:
            return;
        case Mode::Edit:
            return s().enterEdit();
        case Mode::Add:
            s().enterAdd();
            // ADD takes two calls, as the mode alone has no run to enter values in. ASSERT_TRUE
            // returns from enter() and not from the test, so after a failure here the caller still
            // goes on, with the test marked as failed.
            ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
            return;
        case Mode::Query:
            return s().blankQuery();
        }
    }
    // Give it the mode last passed to enter(). EDIT ends with a rollback and not a save, so what a
    // loop changed in one mode does not reach the next.
    void leave(Mode mode) {
        switch (mode) {
        case Mode::View:
            return;
        case Mode::Edit:
            s().rollbackEdit();
            return s().toLastRun();
        case Mode::Add:
            return s().quitAdd();
        case Mode::Query:
            return s().returnToDatabase(std::nullopt);
        }
    }

    std::unique_ptr<Session> session_;
};

// --- The catalogue ---------------------------------------------------------------------

TEST_F(SessionFilesTest, TheCatalogueLeavesTheTunersOutAndFollowsARollback) {
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other"}));
    EXPECT_TRUE(s().records().isReadOnly()) << "the sheet starts in VIEW";
    EXPECT_EQ(s().databasePath(), file_);

    int told = 0;
    // The callback keeps a reference to a local, while the session lives on until TearDown; a
    // rollback must not come after the end of the test body.
    s().followRollbacks([&told] { ++told; });
    // A run database made inside the edit transaction goes with its rollback.
    enter(Mode::Edit);
    ASSERT_EQ(s().createRunDatabase("Inside", {}), Session::Creation::Created);
    // A creation shows in the catalogue at once, with no call to rebuildCatalogue(). The same
    // holds for the rollback below, but not for a deletion.
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other", "Inside"}));
    s().rollbackEdit();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other"}));
}

// --- Creating -----------------------------------------------------------------------------

TEST_F(SessionFilesTest, SeedConstantsComeFromTheDefaultOrARunDatabaseNamedExactly) {
    const auto defaults = s().seedConstants(Session::defaultSeedChoice());
    ASSERT_TRUE(defaults);
    EXPECT_FLOAT_EQ(defaults->tscalcd, 0.0f);
    EXPECT_FLOAT_EQ(defaults->predcalcd, 0.2f);
    const auto other = s().seedConstants(QStringLiteral("Other"));
    ASSERT_TRUE(other);
    EXPECT_FLOAT_EQ(other->tscalcd, 0.0375f);
    EXPECT_FLOAT_EQ(other->predcalcd, 0.3f);
    // Another letter case, the default in another case, nothing, a tuner: no run database.
    for (const char* text : {"other", "<default>", "", "Nowhere", "tstuner"})
        EXPECT_FALSE(s().seedConstants(QString::fromLatin1(text))) << text;
    // Reading them moves nothing of the session.
    EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
    // Had reading the seeds of "Other" loaded them into the session, this would now be 0.0375.
    EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f);
}

// Each made, checked and deleted again (eight at most).
TEST_F(SessionFilesTest, ACreationIsNamedAsTypedSeededAndGoesLastInTheCatalogue) {
    struct Case {
        std::string name;
        SeedConstants seeds;
        Row first; // run, tscalcd, tsratio, predcalcd, tsused
    };
    // The constants are stored as floats widened to double: 0.2f is not exactly 0.2, so it reads
    // back as 0.200000002980232. A value exact in binary, such as 0.25, stays as typed. The ratio
    // is expected in its short form, 0.0375 and not 0.0375000014901161.
    const Row defaults = {"1", "0.0", "0", "0.200000002980232", "0"};
    // Names that go wrong if one is trimmed, cut short, split at a dot or semicolon, or put into
    // SQL without quoting, and one that merely begins like a tuner's. Ten of them beside the two
    // run databases there would pass the limit, hence the deletion at the end of each round.
    const std::vector<Case> cases = {
        {"New", {0.0f, 0.2f}, defaults},
        {"  padded  ",
         {0.0375f, 0.3f},
         {"1", "0.0375000014901161", "0.0375", "0.300000011920929", "0"}},
        {"x; DROP TABLE Season; --", {0.0f, 0.0f}, {"1", "0.0", "0", "0.0", "0"}},
        {"Bracket 'A'", {0.05f, 0.25f}, {"1", "0.0500000007450581", "0.05", "0.25", "0"}},
        {"Say \"hi\"", {0.0f, 0.2f}, defaults},
        {"[x]", {0.0f, 0.2f}, defaults},
        {"a.b", {0.0f, 0.2f}, defaults},
        {std::string(70, 'L'), {0.0f, 0.2f}, defaults},
        {"tstunerX", {0.0f, 0.2f}, defaults},
        {"R&D", {0.0f, 0.2f}, defaults},
    };
    const std::vector<std::string> before = names();
    const auto literal = [](const std::string& text, char quote) {
        std::string q(1, quote);
        for (const char ch : text)
            q += ch == quote ? std::string(2, quote) : std::string(1, ch);
        return q + quote;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromStdString(c.name);
        EXPECT_EQ(s().createRunDatabase(name, c.seeds), Session::Creation::Created);
        EXPECT_EQ(
            sql("SELECT run, tscalcd, tsratio, predcalcd, tsused FROM " + literal(c.name, '"')),
            (std::vector<Row>{c.first}));
        // The index takes its name from the table with ".runind" added, and shares one name space
        // with tables in SQLite. That is why "Season.runind" is refused as a name in the next
        // test.
        EXPECT_EQ(sql("SELECT name FROM pragma_index_list(" + literal(c.name, '\'') + ")"),
                  (std::vector<Row>{{c.name + ".runind"}}));
        // The number of columns in a run table; a field added or dropped must be followed here.
        EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info(" + literal(c.name, '\'') + ")"),
                  (std::vector<Row>{{"38"}}));
        auto expected = before;
        expected.push_back(c.name);
        EXPECT_EQ(names(), expected);
        // The session stays on its run database, run and constants.
        EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
        EXPECT_EQ(s().value("run"), "5");
        EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f);

        EXPECT_EQ(s().deleteRunDatabase(name), Session::Deletion::Deleted);
        // The deletion alone leaves the name in the catalogue, so without this the comparison with
        // the names from before would fail.
        s().rebuildCatalogue();
        EXPECT_EQ(names(), before);
    }
}

// Refusals come in two forms: an empty name or one too many is told by the result, while a name
// the file cannot take throws store::NameError. A caller has to handle both.
TEST_F(SessionFilesTest, RefusedCreationsLeaveTheFileAndTheCatalogue) {
    const auto before = tables();
    const auto catalogue = names();
    EXPECT_EQ(s().createRunDatabase(QString(), {}), Session::Creation::NoName);
    // Names the file cannot take: one held (in any letter case), a tuner's, a system
    // table's, SQLite's own prefix, a run database's index.
    for (const char* name :
         {"Season", "SEASON", "tstuner", "Predtuner", "MSysObjects", "sqlite_x", "Season.runind"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(s().createRunDatabase(QString::fromLatin1(name), {}), store::NameError);
    }
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(names(), catalogue);
    // Eight at most: even a good name is refused, and an empty one first.
    for (int i = 3; i <= 8; ++i)
        ASSERT_EQ(s().createRunDatabase(QStringLiteral("Db%1").arg(i), {}),
                  Session::Creation::Created);
    // "Season", "Other" and "Db3" to "Db8" make the eight.
    const auto full = tables();
    EXPECT_EQ(s().createRunDatabase(QStringLiteral("Ninth"), {}), Session::Creation::TooMany);
    EXPECT_EQ(s().createRunDatabase(QString(), {}), Session::Creation::NoName);
    EXPECT_EQ(tables(), full);
    EXPECT_EQ(names().size(), 8u);
}

// --- Deleting --------------------------------------------------------------------------------

TEST_F(SessionFilesTest, RefusedDeletionsChangeNothing) {
    const auto before = tables();
    struct Case {
        const char* name;
        Session::Deletion result;
    };
    // Empty; the tuners in any case; the run database bound; no such table; another
    // letter case than the table's; a system table; padded.
    for (const auto& c :
         {Case{"", Session::Deletion::NoName}, Case{"tstuner", Session::Deletion::Refused},
          Case{"PREDTUNER", Session::Deletion::Refused}, Case{"Season", Session::Deletion::Refused},
          Case{"Nothing", Session::Deletion::Refused}, Case{"other", Session::Deletion::Refused},
          Case{"sqlite_schema", Session::Deletion::Refused},
          Case{" Other", Session::Deletion::Refused}}) {
        SCOPED_TRACE(c.name);
        // The name must match the table's exactly, though SQLite itself ignores letter case in
        // table names: "other" deletes nothing here, while "SEASON" is still refused as a new name
        // above.
        EXPECT_EQ(s().deleteRunDatabase(QString::fromLatin1(c.name)), c.result);
        EXPECT_EQ(tables(), before);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other"}));
}

TEST_F(SessionFilesTest, ADeletionEmptiesTheTunersFedFromItAndTheRebuildClosesTheGap) {
    // The quotes and the semicolon put the name to the test twice: as the table to drop and as the
    // text compared with dbname in the tuners.
    ASSERT_EQ(s().createRunDatabase(QStringLiteral("Gone; 'x'"), {}), Session::Creation::Created);
    ASSERT_EQ(s().createRunDatabase(QStringLiteral("Third"), {}), Session::Creation::Created);
    // The ET tuner's first record names the one deleted (a later one does not count).
    storetest::execSql(file_, "INSERT INTO predtuner (dbname, run) VALUES ('Gone; ''x''', '1'), "
                              "('Third', '2'); INSERT INTO tstuner (dbname, run) VALUES "
                              "('Third', '1'), ('Gone; ''x''', '2')");
    EXPECT_EQ(s().deleteRunDatabase(QStringLiteral("Gone; 'x'")), Session::Deletion::Deleted);
    // The first record decides for the whole table: both rows go, the one for "Third" too. In
    // tstuner the first record names "Third", so both rows stay, even the one naming the deleted
    // run database.
    EXPECT_EQ(count("predtuner"), "0");
    EXPECT_EQ(sql("SELECT dbname FROM tstuner ORDER BY rowid"),
              (std::vector<Row>{{"Third"}, {"Gone; 'x'"}}));
    // The catalogue is read again only when asked; the session stays where it was.
    EXPECT_EQ(names().size(), 4u);
    s().rebuildCatalogue();
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other", "Third"}));
    EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
    EXPECT_EQ(s().value("run"), "5");
}

// --- The modes of the work on the whole file -------------------------------------------------

TEST_F(SessionFilesTest, FileWorkRunsInTheModesOfTheModeTable) {
    for (const Mode mode : {Mode::View, Mode::Edit, Mode::Add, Mode::Query}) {
        SCOPED_TRACE(static_cast<int>(mode));
        enter(mode);
        for (const auto& rule : sheet::kFileWorkModes)
            EXPECT_EQ(s().allows(rule.work), sheet::fileWorkIn(rule.work, mode));
        leave(mode);
    }
    // The loop shows that the session agrees with the mode table, but would pass with a wrong
    // entry in it. These fixed answers pin some entries of the table itself.
    EXPECT_TRUE(sheet::fileWorkIn(FileWork::ImportCsv, Mode::View));
    EXPECT_FALSE(sheet::fileWorkIn(FileWork::Restore, Mode::Query));
    EXPECT_TRUE(sheet::fileWorkIn(FileWork::ReopenAfterBackup, Mode::Query));
    EXPECT_FALSE(sheet::fileWorkIn(FileWork::ReopenAfterBackup, Mode::Add));
}

// --- CSV
// ------------------------------------------------------------------------------------------

TEST_F(SessionFilesTest, AnImportOutsideViewIsRefusedWithNothingStored) {
    const auto csv = csvFile("in.csv", "quarter\n10.6\n");
    for (const Mode mode : {Mode::Edit, Mode::Add, Mode::Query}) {
        SCOPED_TRACE(static_cast<int>(mode));
        enter(mode);
        // A refusal for the mode is an empty result and not an exception; a file that cannot be
        // read in throws instead, as the next test shows.
        EXPECT_FALSE(s().importRunsCsv(csv, {}));
        leave(mode);
        EXPECT_EQ(count("Season"), "5");
    }
    // The same file goes in from VIEW, so it was the mode that kept it out before.
    const auto done = s().importRunsCsv(csv, {});
    ASSERT_TRUE(done);
    EXPECT_EQ(done->runs, 1);
    EXPECT_EQ(count("Season"), "6");
}

TEST_F(SessionFilesTest, ImportsAppendRenumberOrRefuseTheWholeFile) {
    struct Case {
        const char* what;
        std::string csv;
        int runs; // -1: refused
        int renumbered;
        std::string storedRuns; // run numbers in stored order afterwards
    };
    // The cases build on each other, so their order matters. With no run column the new runs go on
    // from 5 as 6 and 7. Then run 4 is taken and becomes 8, while 9 is free and stays, which makes
    // one renumbered. In the bad file the good line for run 10 comes first, and it is not kept
    // either.
    const std::vector<Case> cases = {
        {"appended", "Quarter,Lane\r\n10.61,R\r\n10.62,L\r\n", 2, 0, "1,2,3,4,5,6,7"},
        {"renumbered", "run,quarter\n4,a\n9,c\n", 2, 1, "1,2,3,4,5,6,7,8,9"},
        {"a bad line", "run,quarter\n10,10.6\nseven,10.7\n", -1, 0, "1,2,3,4,5,6,7,8,9"},
        {"a column no field has", "run,nosuch\n11,x\n", -1, 0, "1,2,3,4,5,6,7,8,9"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = csvFile("in" + std::to_string(n++) + ".csv", c.csv);
        if (c.runs < 0) {
            EXPECT_THROW(s().importRunsCsv(file, {}), store::Error);
        } else {
            const auto done = s().importRunsCsv(file, {});
            ASSERT_TRUE(done);
            EXPECT_EQ(done->runs, c.runs);
            EXPECT_EQ(done->renumbered, c.renumbered);
            EXPECT_FALSE(done->firstRecordNew);
        }
        // The inner query puts the rows in stored order before group_concat joins them; the order
        // of the run numbers would hide a run stored out of place.
        EXPECT_EQ(sql("SELECT group_concat(run) FROM (SELECT run FROM Season ORDER BY rowid)"),
                  (std::vector<Row>{{c.storedRuns}}));
        EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f) << "the first record keeps its constants";
    }
}

TEST_F(SessionFilesTest, AnImportGivingTheFirstRecordBringsItsConstants) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string csv;
        float ts;
        float pred;
    };
    // Two ways for a file to give the first record: the table has none at all, or it has just the
    // one made at creation. In the second case the seeds 0.03 and 0.2 give way to the file's 0.045
    // and 0.22. Run 2 leaves its constants empty, since the first record carries them.
    const std::vector<Case> cases = {
        {"empty", [this] { db_->createRunTable("Blank"); },
         "run,tscalcd,predcalcd\n1,0.04,0.21\n2,,\n", 0.04f, 0.21f},
        {"just created", [this] { db_->createRunDatabase("Fresh", 0.03f, 0.2f); },
         "run,quarter,tscalcd,predcalcd\n1,10.01,0.045,0.22\n2,10.02,,\n", 0.045f, 0.22f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        s().rebuildCatalogue();
        // The run table was made through db_, past the session, so the catalogue had to be read
        // again first; the newest name is then the last.
        s().bindRunDatabase(QString::fromStdString(s().runDatabaseNames().back()));
        const auto done = s().importRunsCsv(csvFile(std::string(c.what) + ".csv", c.csv), {});
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->firstRecordNew);
        EXPECT_EQ(done->runs, 2);
        s().readTuningConstants();
        EXPECT_FLOAT_EQ(s().tsRatio(), c.ts);
        EXPECT_FLOAT_EQ(s().predExponent(), c.pred);
    }
}

TEST_F(SessionFilesTest, ExportWritesTheRunsShownTheWholeRunDatabaseOrTheQueryResult) {
    const auto all = dir_.path() / "all.csv";
    EXPECT_EQ(s().exportRunsCsv(all, {}), 5);
    s().blankQuery();
    // The condition matches by prefix, and of runs 1 to 5 only run 3 begins with "3".
    ASSERT_EQ(s().startQuery({store::PrefixCondition{"run", "3"}}), 1);
    const auto found = dir_.path() / "found.csv";
    EXPECT_EQ(s().exportRunsCsv(found, {}), 1);
    // What was written is what an import reads back.
    s().returnToDatabase(std::nullopt);
    ASSERT_EQ(s().createRunDatabase(QStringLiteral("Back"), {}), Session::Creation::Created);
    s().bindRunDatabase(QStringLiteral("Back"));
    ASSERT_TRUE(s().importRunsCsv(found, {}));
    // Creation gave "Back" a run 1, yet run 3 is the sole row: the untouched first record makes
    // way for the imported one.
    EXPECT_EQ(sql("SELECT run, quarter FROM Back ORDER BY rowid"),
              (std::vector<Row>{{"3", "10.3"}}));
}

// --- Back-up and restore -----------------------------------------------------------------------

TEST_F(SessionFilesTest, AfterABackUpTheSourceIsOpenedAgainWhereTheModeAllows) {
    // Every mode backs up to the same path, so from the second round on the target already exists
    // and is replaced.
    const auto target = dir_.path() / "copy.mdb";
    for (const Mode mode : {Mode::View, Mode::Edit, Mode::Add, Mode::Query}) {
        SCOPED_TRACE(static_cast<int>(mode));
        enter(mode);
        if (mode == Mode::Edit) {
            // A change inside the edit transaction is not copied: only what is committed.
            s().step(store::Step::Previous);
            s().setValue("quarter", "8.76");
            s().step(store::Step::Next);
        }
        // This value is set and not stored; it has to outlast the back-up in the modes where the
        // source is not opened again.
        if (mode == Mode::Edit || mode == Mode::Add)
            s().setValue("quarter", "9.87");
        s().backUpTo(target, {});
        EXPECT_EQ(storetest::query(target, "SELECT count(*) FROM Season")[0][0], "5");
        // 8.76 or 9.87 here would mean that uncommitted work had reached the copy. In ADD the
        // count of 5 likewise shows that the run being entered stayed out.
        EXPECT_EQ(storetest::query(target, "SELECT group_concat(quarter) FROM (SELECT quarter "
                                           "FROM Season WHERE run > 3 ORDER BY run)")[0][0],
                  "10.4,10.5");
        const bool reopened = s().reopenAfterBackup();
        EXPECT_EQ(reopened, sheet::fileWorkIn(FileWork::ReopenAfterBackup, mode));
        if (mode == Mode::View) {
            // Opening the source again moves the session: it stood on run 5 before the back-up.
            EXPECT_EQ(s().value("run"), "1") << "the first record of the source";
        } else if (!reopened) {
            EXPECT_EQ(s().value("quarter"), "9.87") << "the run being worked on stays";
        }
        leave(mode);
    }
    EXPECT_EQ(s().runDatabase(), QStringLiteral("Season"));
    EXPECT_FLOAT_EQ(s().tsRatio(), 0.05f);
}

TEST_F(SessionFilesTest, TheDatabaseFileUnderAnyNameIsNoBackUp) {
    const auto other = csvFile("other.mdb", "x");
    const auto hard = dir_.path() / "hard.mdb";
    const auto soft = dir_.path() / "soft.mdb";
    // A hard link is the same file under a second name, so comparing paths would miss it; the
    // answer has to come from the identity of the file.
    fs::create_hard_link(file_, hard);
    // A symbolic link takes rights a racer lacks on Windows: checked where one is made.
    std::error_code noLink;
    // The overload with an error code does not throw, so the test goes on where the link cannot be
    // made.
    fs::create_symlink(file_, soft, noLink);
    EXPECT_TRUE(s().isDatabaseFile(file_));
    EXPECT_TRUE(s().isDatabaseFile(hard));
    if (!noLink) {
        EXPECT_TRUE(s().isDatabaseFile(soft));
    }
    EXPECT_FALSE(s().isDatabaseFile(other));
    // A path with no file behind it gets a plain no, not an exception; a new back-up target is
    // such a path.
    EXPECT_FALSE(s().isDatabaseFile(dir_.path() / "missing.mdb"));
}

TEST_F(SessionFilesTest, ARestoreBringsBackTheBackedUpFileOrRefusesWithNothingChanged) {
    const auto backup = dir_.path() / "backup.mdb";
    s().backUpTo(backup, {});
    // Three kinds of change after the back-up: rows deleted, values overwritten and a run database
    // added. The restore has to undo them all.
    storetest::execSql(file_, "DELETE FROM Other; UPDATE Season SET quarter = '1.11'");
    ASSERT_EQ(s().createRunDatabase(QStringLiteral("Later"), {}), Session::Creation::Created);
    // The session is now bound to a run database that the back-up does not hold, so after the
    // restore it must bind another before it reads a run.
    s().bindRunDatabase(QStringLiteral("Later"));

    // Not a database file: refused at the check, the file as it was.
    const auto bad = csvFile("bad.mdb", "not a database");
    const auto state = storetest::fileState(file_);
    EXPECT_THROW(s().prepareRestore(bad, {}), store::Error);
    EXPECT_EQ(storetest::fileState(file_), state);

    // Checking and replacing are separate steps: prepareRestore() throws on a bad file while the
    // database is still untouched, and restoreFrom() then works from the copy it returned, which
    // must live until that call is done.
    auto copy = s().prepareRestore(backup, {});
    ASSERT_TRUE(copy);
    s().restoreFrom(*copy);
    // The catalogue still has to be read from the restored file before a name is taken from it to
    // bind.
    s().rebuildCatalogue();
    EXPECT_EQ(names(), (std::vector<std::string>{"Season", "Other"}));
    EXPECT_TRUE(s().records().isReadOnly());
    EXPECT_EQ(s().bindRunDatabase(QString::fromStdString(names().front())), 5);
    // min() passes over nulls, and run 1, made with its run database, has no quarter; so the least
    // is 10.2, from run 2.
    EXPECT_EQ(sql("SELECT count(*), min(quarter) FROM Other"), (std::vector<Row>{{"2", "10.2"}}));
    EXPECT_EQ(s().value("quarter"), "10.5");
}

// --- A run read by itself ------------------------------------------------------------------------

TEST_F(SessionFilesTest, ARunIsReadByItselfAsTheFileHoldsIt) {
    const auto run = s().storedRun(QStringLiteral("Season"), 3, {"run", "quarter", "lane"});
    ASSERT_TRUE(run);
    // The values come in the order the fields were asked for, and a run number not in the table
    // gives an empty result below.
    EXPECT_EQ(*run, (Row{"3", "10.3", "L"}));
    EXPECT_FALSE(s().storedRun(QStringLiteral("Season"), 42, {"run"}));
}

// --- What a tuner reads and keeps
// ------------------------------------------------------------------

TEST_F(SessionFilesTest, ATunerReadsTheRunsShownWithoutMovingThem) {
    // Run 2 is neither the first nor the last, so a read that left the cursor at either end would
    // show in the last check.
    s().step(store::Step::First);
    s().step(store::Step::Next);
    EXPECT_EQ(s().recordCount(), 5);
    EXPECT_TRUE(s().recordsHaveField("quarter"));
    EXPECT_FALSE(s().recordsHaveField("nosuch"));
    const auto rows = s().recordRows({"run", "quarter"});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4].values, (Row{"5", "10.5"}));
    // Copied in one statement into a tuner's table: the runs the filter keeps.
    auto into = openSet("tstuner");
    store::RecordRows target(*into);
    // Each target column is filled either from a field of the runs or with a fixed text, as dbname
    // is here. The filter gets the run number as text, so its comparison goes by characters: it
    // holds for the single digits 1 to 5, but "10" would sort before "4".
    const auto copied = s().copyRecordsInto(
        target,
        {{"run", std::string("run"), std::nullopt, {}},
         {"quarter", std::string("quarter"), std::nullopt, {}},
         {"dbname", std::nullopt, std::string("Season"), {}}},
        "run", [](const std::optional<std::string>& run) { return run && *run >= "4"; });
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, 2u);
    EXPECT_EQ(sql("SELECT run, quarter, dbname FROM tstuner ORDER BY rowid"),
              (std::vector<Row>{{"4", "10.4", "Season"}, {"5", "10.5", "Season"}}));
    EXPECT_EQ(s().value("run"), "2") << "the cursor stays";
}

TEST_F(SessionFilesTest, AnAcceptedConstantIsKeptInTheFirstRecord) {
    EXPECT_TRUE(s().storeTuningConstant("tscalcd", 0.0425f));
    EXPECT_TRUE(s().storeTuningConstant("predcalcd", 0.27f));
    EXPECT_EQ(sql("SELECT run, tscalcd, predcalcd FROM Season ORDER BY rowid LIMIT 1"),
              (std::vector<Row>{{"1", "0.0425000004470348", "0.270000010728836"}}));
    // The constants were written over those of run 1; no other record was given one and no new
    // record was made.
    EXPECT_EQ(sql("SELECT count(*) FROM Season WHERE tscalcd IS NOT NULL")[0][0], "1");
    // A run database with no run keeps nothing.
    db_->createRunTable("Blank");
    s().rebuildCatalogue();
    s().bindRunDatabase(QStringLiteral("Blank"));
    // With no first record to hold the constant the call returns false, and it does not make a
    // record for it.
    EXPECT_FALSE(s().storeTuningConstant("tscalcd", 0.01f));
    EXPECT_EQ(count("Blank"), "0");
}

} // namespace

namespace {

// The comments are written at once in EDIT (inside its transaction); in ADD they wait
// for Save with the run being entered, and in VIEW nothing is written.
TEST_F(SessionFilesTest, ValuesWrittenAtOnceOnlyInEdit) {
    EXPECT_FALSE(s().writesAtOnce());
    // The call is allowed in VIEW and ADD as well, where it has nothing to write at once; a caller
    // need not ask writesAtOnce() first.
    s().writeAtOnce();
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("comments", "added");
    EXPECT_FALSE(s().writesAtOnce());
    s().writeAtOnce();
    EXPECT_TRUE(s().records().isNewPending()) << "the run being entered is not stored";
    s().quitAdd();
    EXPECT_EQ(count("Season"), "5");

    s().enterEdit();
    EXPECT_TRUE(s().writesAtOnce());
    s().setValue("comments", "edited");
    s().writeAtOnce();
    // sql() sees what is committed, so the new comment reads as null here and appears only after
    // saveEdit().
    EXPECT_EQ(sql("SELECT comments FROM Season WHERE run = 5")[0][0], std::nullopt)
        << "inside the edit transaction";
    s().saveEdit();
    EXPECT_EQ(sql("SELECT comments FROM Season WHERE run = 5")[0][0], "edited");
}

} // namespace
