// The catalogue: which tables are run databases, in which order, and binding one.
#include "fixture.h"
#include "store/catalogue.h"
#include "store/error.h"
#include "store/runtable.h"

namespace storetest {
namespace {

using store::Catalogue;

TEST(CatalogueRule, OnlyTheExactNamesAreLeftOut) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"MSysACEs", false},          {"MSysModules", false},  {"MSysModules2", false},
        {"MSysObjects", false},       {"MSysQueries", false},  {"MSysRelationships", false},
        {"MSysAccessObjects", false}, {"tstuner", false},      {"predtuner", false},
        {"sqlite_sequence", false},   {"sqlite_stat1", false}, {"Runs", true},
        {"msysobjects", true},  // letter case counts
        {"MSysObjects2", true}, // near misses count as run databases
        {"xMSysACEs", true},          {"MSysModules3", true},  {"tstuner2", true},
        {"tstunerX", true},           {"Tstuner", true},       {"predtuner ", true},
        {" tstuner", true},           {"sqlite", true},        {"", true},
    };
    for (const auto& [name, run] : cases)
        EXPECT_EQ(store::isRunDatabase(name), run) << "'" << name << "'";
}

TEST_F(StoreTest, CatalogueListsRunDatabasesInCreationOrder) {
    for (const char* name : {"Zeta", "alpha", "tstuner2", "xMSysObjectsx", "predtunerX"})
        db_->createRunDatabase(name, 0.0f, 0.2f);
    // Tables made outside the store: system-named ones and SQLite's own stay out.
    execSql(file_, "CREATE TABLE MSysObjects (x); CREATE TABLE MSysACEs (x);"
                   "CREATE TABLE msysqueries (run SMALLINT); ANALYZE;");

    auto tables = db_->listTables();
    EXPECT_EQ(tables,
              (std::vector<std::string>{"tstuner", "predtuner", "Runs", "Zeta", "alpha", "tstuner2",
                                        "xMSysObjectsx", "predtunerX", "MSysObjects", "MSysACEs",
                                        "msysqueries", "sqlite_stat1"}));
    Catalogue cat(*db_);
    cat.load();
    const std::vector<std::string> expected = {
        "Runs", "Zeta", "alpha", "tstuner2", "xMSysObjectsx", "predtunerX", "msysqueries"};
    EXPECT_EQ(cat.names(), expected);

    // A new run database goes last; after a drop the rebuild closes the gap.
    db_->createRunDatabase("Omega", 0.0f, 0.2f);
    cat.addEntry("Omega");
    db_->dropTable("Zeta");
    auto afterDrop = expected;
    afterDrop.erase(afterDrop.begin() + 1);
    afterDrop.push_back("Omega");
    cat.rebuild();
    EXPECT_EQ(cat.names(), afterDrop);
    EXPECT_EQ(db_->runDatabases(), afterDrop);
}

TEST_F(StoreTest, BindReadsConstantsShowsTheLastRunAndCounts) {
    db_->createRunDatabase("Club", 0.05f, 0.2726168f);
    addRuns("Club", 2, 7);
    for (bool readOnly : {true, false}) {
        store::RecordSet rs(*db_);
        rs.setReadOnly(readOnly);
        const auto b = Catalogue::bind(rs, "Club");
        EXPECT_EQ(b.tscalcd, 0.05f);
        EXPECT_EQ(b.predcalcd, 0.2726168f);
        EXPECT_EQ(b.recordCount, 7);
        EXPECT_EQ(currentRun(rs), 7);
        EXPECT_EQ(rs.isReadOnly(), readOnly);
        EXPECT_EQ(rs.table(), "Club");

        // Binding another one on the same set switches it.
        const auto other = Catalogue::bind(rs, "Runs");
        EXPECT_EQ(other.tscalcd, 0.0f);
        EXPECT_EQ(other.predcalcd, 0.2f);
        EXPECT_EQ(other.recordCount, 1);
        EXPECT_EQ(currentRun(rs), 1);
    }
}

TEST_F(StoreTest, BindNeverFailsForAnEmptyRunDatabaseOrMissingConstants) {
    db_->createRunTable("Empty");
    db_->createRunDatabase("NoConstants", 0.5f, 0.5f);
    execSql(file_, "UPDATE NoConstants SET tscalcd = NULL, predcalcd = NULL;"
                   "CREATE TABLE Foreign1 (run SMALLINT, lane TEXT);"
                   "INSERT INTO Foreign1 VALUES (3, 'L'), (4, 'R');");
    struct Case {
        std::string name;
        int count;
        int lastRun;
    };
    for (const auto& c :
         std::vector<Case>{{"Empty", 0, -1}, {"NoConstants", 1, 1}, {"Foreign1", 2, 4}}) {
        store::RecordSet rs(*db_);
        Catalogue::Binding b;
        ASSERT_NO_THROW(b = Catalogue::bind(rs, c.name)) << c.name;
        EXPECT_EQ(b.tscalcd, 0.0f) << c.name;
        EXPECT_EQ(b.predcalcd, 0.0f) << c.name;
        EXPECT_EQ(b.recordCount, c.count) << c.name;
        EXPECT_EQ(currentRun(rs), c.lastRun) << c.name;
    }
    store::RecordSet rs(*db_);
    EXPECT_THROW(Catalogue::bind(rs, "Nowhere"), store::Error);
}

// A bind that fails (the run database has gone meanwhile) leaves the set exactly as
// it was: on its old table, with its rows, and later reloads still work.
TEST_F(StoreTest, FailedBindLeavesTheSetOnWhatItHad) {
    db_->createRunDatabase("Gone", 0.5f, 0.5f);
    addRuns("Runs", 2, 4);
    store::RecordSet rs(*db_);
    Catalogue::bind(rs, "Runs");
    db_->dropTable("Gone");
    EXPECT_THROW(Catalogue::bind(rs, "Gone"), store::Error);
    EXPECT_EQ(rs.table(), "Runs");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(currentRun(rs), 4);
    ASSERT_NO_THROW(rs.reload());
    EXPECT_EQ(rs.table(), "Runs");
    EXPECT_EQ(rs.recordCount(), 4);
}

// One reading of a stored Single: the catalogue's bind and the file's first-record
// constants agree on every stored form, a number past single precision included.
TEST_F(StoreTest, BindAndFirstRecordConstantsReadASingleAlike) {
    struct Case {
        const char* stored;
        float expected;
    };
    for (const auto& c : std::vector<Case>{{"0.25", 0.25f},
                                           {"'0.25'", 0.25f},
                                           {"1e39", 0.0f},
                                           {"-1e300", 0.0f},
                                           {"'1e39'", 0.0f},
                                           {"3.4028235e38", 3.4028235e38f},
                                           {"'x'", 0.0f},
                                           {"NULL", 0.0f}}) {
        execSql(file_, std::string("UPDATE Runs SET tscalcd = ") + c.stored);
        store::RecordSet rs(*db_);
        const auto bound = Catalogue::bind(rs, "Runs");
        EXPECT_EQ(bound.tscalcd, c.expected) << c.stored;
        EXPECT_EQ(db_->firstRecordConstants("Runs").tscalcd, c.expected) << c.stored;
    }
}

} // namespace
} // namespace storetest
