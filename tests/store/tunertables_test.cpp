// The tuner tables as the store describes them: what each kind's row must hold to be
// made, imported into and accepted from, and a kind beside the program's own counted as
// a tuner table (made in the file, left out of the catalogue, emptied with its source).
#include <algorithm>
#include <set>
#include <string>

#include "fixture.h"
#include "store/error.h"
#include "store/runtable.h"
#include "store/testaccess.h"

using namespace storetest;

namespace {

std::optional<store::FieldType> runFieldType(std::string_view name) {
    for (const auto& f : store::runFields())
        if (f.name == name)
            return f.type;
    return std::nullopt;
}

TEST(TunerTables, EachRowNamesRunFieldsAndAConstantOfItsOwn) {
    std::set<std::string_view> constants;
    for (const auto& t : store::kTunerTables) {
        SCOPED_TRACE(std::string(t.table));
        // Accept writes a single-precision number into the first run.
        EXPECT_EQ(runFieldType(t.constant), store::FieldType::Single) << t.constant;
        EXPECT_TRUE(constants.insert(t.constant).second) << "shared " << t.constant;
        EXPECT_NE(std::find(t.fields.begin(), t.fields.end(), store::kSourceField), t.fields.end())
            << "the source rule reads it";
        std::set<std::string_view> names;
        for (const auto& f : store::tunerFields(t)) {
            EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
            if (f.name != store::kSourceField && f.type == store::FieldType::Text) {
                EXPECT_TRUE(runFieldType(f.name)) << f.name << " is copied from no run field";
            }
        }
        EXPECT_FALSE(store::isRunDatabase(t.table));
    }
}

constexpr std::array<std::string_view, 4> kScratchFields = {"run", "hcf", "quarter", "dbname"};
constexpr std::array<store::FieldDef, 1> kScratchFit = {{{"scratchfit", store::FieldType::Double}}};
constexpr store::TunerTable kScratch{"scratchtuner", kScratchFields, kScratchFit, "scratchcalcd"};

TEST_F(StoreTest, AKindBesideTheProgramsIsMadeOnceAndCountedAsATuner) {
    db_->createRunDatabase("Bracket", 0.0f, 0.2f);
    db_->addTunerTable(kScratch);
    EXPECT_EQ(sql("SELECT group_concat(name || ' ' || type, ', ') FROM "
                  "pragma_table_info('scratchtuner')")[0][0],
              "run TEXT, hcf TEXT, quarter TEXT, dbname TEXT, scratchfit DOUBLE");
    store::rawExec(*db_, "INSERT INTO scratchtuner (run, dbname) VALUES ('1', 'Bracket')");
    db_->addTunerTable(kScratch); // a file that has it keeps it as it is
    EXPECT_EQ(sql("SELECT count(*) FROM scratchtuner")[0][0], "1");
    EXPECT_EQ(db_->tunerTables().size(), store::kTunerTables.size() + 1);

    EXPECT_EQ(db_->runDatabases(), (std::vector<std::string>{"Runs", "Bracket"}));
    EXPECT_THROW(db_->dropTable("scratchtuner"), store::Error);
    EXPECT_EQ(db_->deleteRunDatabase("Bracket"), std::vector<std::string>{"scratchtuner"});
    EXPECT_EQ(sql("SELECT count(*) FROM scratchtuner")[0][0], "0");
}

TEST_F(StoreTest, AFileThatHasATableOfItsNameKeepsIt) {
    store::rawExec(*db_, "CREATE TABLE scratchtuner (run TEXT)");
    db_->addTunerTable(kScratch);
    EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info('scratchtuner')")[0][0], "1")
        << "a table of its name is the file's: never made again";
    EXPECT_EQ(db_->runDatabases(), std::vector<std::string>{"Runs"});
}

} // namespace
