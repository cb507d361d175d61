// The store, its back-up and its CSV files in folders whose names are not plain
// ASCII: paths reach SQLite, the file streams and the messages as UTF-8.
#include "fixture.h"
#include "store/backup.h"
#include "store/csv.h"
#include "store/error.h"
#include "store/paths.h"
#include "store/testaccess.h"
#include "tests/foldernames.h"

namespace storetest {
namespace {

// The parameter is a folder name in UTF-8, and the suite at the end of the file runs the test once
// for each entry of kFolderNames.
class FolderNames : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FolderNames, StoreBackUpAndCsvWork) {
    TempDir dir;
    // The name goes through pathFromUtf8 because a path built straight from narrow text is read in
    // the system's code page on Windows.
    const fs::path folder = dir.path() / store::pathFromUtf8(GetParam());
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path file = folder / "drvldbse.mdb";

    bool created = false;
    auto db = store::Database::openOrCreate(file, created);
    EXPECT_TRUE(created);
    // std::filesystem must find the file under the very path SQLite was given.
    ASSERT_TRUE(fs::exists(file)) << "made elsewhere than asked";
    {
        // The scope ends the record set before the connection it refers to is closed below.
        store::RecordSet rs(*db);
        rs.setSource("Runs");
        rs.setReadOnly(false);
        rs.reload();
        rs.addNew();
        rs.setValue("run", "2");
        rs.setValue("quarter", "10.52");
        rs.update();
    }
    db.reset();
    db = store::Database::open(file);

    // Back-up and restore.
    const fs::path stick = folder / store::pathFromUtf8(GetParam());
    ASSERT_TRUE(fs::create_directory(stick));
    const fs::path backup = store::backupTarget(stick, file);
    db->backUpTo(backup);
    EXPECT_NO_THROW(store::Database::checkFile(backup));
    // Run 2 is deleted after the back-up, so only the restore can bring its quarter back.
    store::rawExec(*db, "DELETE FROM Runs WHERE run = 2");
    db->restoreFrom(backup);
    EXPECT_EQ(query(file, "SELECT quarter FROM Runs WHERE run = 2"), (std::vector<Row>{{"10.52"}}));

    // CSV out and back in.
    const fs::path csv = folder / store::pathFromUtf8(std::string(GetParam()) + ".csv");
    {
        store::RecordSet rs(*db);
        rs.setSource("Runs");
        rs.reload();
        EXPECT_EQ(store::exportRunsCsv(rs, csv), 2);
    }
    ASSERT_TRUE(fs::exists(csv));
    db->createRunDatabase("Copy", 0.0f, 0.2f);
    // createRunDatabase has already written a run 1; without this delete, Copy would hold three
    // records after the import instead of two.
    store::rawExec(*db, "DELETE FROM Copy");
    EXPECT_EQ(store::importRunsCsv(*db, "Copy", csv, {}).runs, 2);
    // Run 1 has no quarter, and it must come back from the CSV file as Null, not as an empty text.
    EXPECT_EQ(query(file, "SELECT run, quarter FROM Copy ORDER BY rowid"),
              (std::vector<Row>{{"1", std::nullopt}, {"2", "10.52"}}));

    // A message names the file as the racer reads it.
    const fs::path missing = folder / "missing.mdb";
    try {
        store::Database::open(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const store::Error& e) {
        EXPECT_NE(std::string(e.what()).find("'" + store::utf8Path(missing) + "'"),
                  std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FolderNames, ::testing::ValuesIn(testfolders::kFolderNames));

} // namespace
} // namespace storetest
