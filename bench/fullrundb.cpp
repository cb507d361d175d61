/*
 * Makes the run databases that the benchmarks work on, in a temporary folder removed again when
 * the process ends normally. A benchmark either shares one open database through FullRunDatabase,
 * or takes the path of a closed file from madeFile and opens it itself. Both are kept in
 * function-local statics, so the slow filling happens once per process. fillRuns supplies the
 * runs, with figures worked out from the run number so that repeated runs of a benchmark see the
 * same data.
 */
#include "fullrundb.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "store/database.h"
#include "store/recordset.h"

namespace bench {

namespace {
std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
} // namespace

// The table must already hold its first record, since only runs 2 to kRuns are added. `shift`
// moves prevet, predet and quarter, which lets two run databases differ.
void fillRuns(store::Database& db, const std::string& table, double shift) {
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource(table);
    rs.reload();
    // One transaction around the loop saves a commit for each of the 32766 records.
    db.begin();
    for (int run = 2; run <= kRuns; ++run) {
        // w goes from 0 to 96/97 and starts again every 97 runs. Run 100 gives 3/97, so its
        // pressuremb is "991.2" and, with no shift, its quarter "10.459".
        const double w = (run % 97) / 97.0;
        rs.addNew();
        rs.setValue("pressuremb", fixed(990 + 40 * w, 1));
        rs.setValue("pressurehg", fixed((990 + 40 * w) * 0.02953, 2));
        rs.setValue("tempc", fixed(10 + 20 * w, 1));
        rs.setValue("tempf", fixed(50 + 36 * w, 1));
        rs.setValue("humidity", fixed(30 + 60 * w, 0));
        rs.setValue("wetbulbc", fixed(8 + 12 * w, 1));
        rs.setValue("prevhcf", fixed(1.0 + 0.05 * w, 4));
        rs.setValue("prevet", fixed(10.4 + shift + 0.3 * w, 3));
        rs.setValue("prevts", fixed(2.0 + w, 2));
        rs.setValue("class", "10.90");
        rs.setValue("tsratio", "0.05");
        rs.setValue("relalt", fixed(-500 + 3000 * w, 0));
        rs.setValue("hcf", fixed(0.98 + 0.05 * w, 4));
        rs.setValue("predet", fixed(10.45 + shift + 0.2 * w, 4));
        rs.setValue("predts", fixed(2.1 + w, 2));
        rs.setValue("tsused", fixed(2.1 + w, 2));
        rs.setValue("run", std::to_string(run));
        char date[16];
        // The day stays within 1 to 28; run 28 gives 2024-05-01.
        std::snprintf(date, sizeof date, "2024-05-%02d", 1 + run % 28);
        rs.setValue("racedate", date);
        rs.setValue("lane", run % 2 ? "L" : "R");
        rs.setValue("reaction", fixed(0.45 + 0.1 * w, 3));
        rs.setValue("sixty", fixed(1.38 + 0.05 * w, 3));
        rs.setValue("threethirty", fixed(3.95 + 0.1 * w, 3));
        rs.setValue("sixsixty", fixed(6.25 + 0.1 * w, 3));
        rs.setValue("sixsixtymph", fixed(104 + 3 * w, 2));
        rs.setValue("thousand", fixed(8.55 + 0.1 * w, 3));
        rs.setValue("quarter", fixed(10.45 + shift + 0.3 * w, 3));
        rs.setValue("quartermph", fixed(129 + 4 * w, 2));
        rs.setValue("comments", "Track hot, slight headwind, pulled left at the 1/8.");
        rs.setValue("option1", "1");
        rs.setValue("option2", "0");
        rs.setValue("option3", "0");
        rs.update();
    }
    db.commit();
}

store::Database& fullRunDatabase(const std::string& folder) {
    return FullRunDatabase::get(folder).db();
}

// The process id keeps benchmarks running at the same time out of each other's folders.
TempFolder::TempFolder(const std::string& name)
    : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

FullRunDatabase& FullRunDatabase::get(const std::string& folder) {
    // The first call decides the folder; a different name in a later call has no effect.
    static FullRunDatabase f(folder);
    return f;
}

FullRunDatabase::FullRunDatabase(const std::string& folder) : folder_(folder) {
    db_ = store::Database::create(folder_.file("drvldbse.mdb"));
    fillRuns(*db_, "Runs");
}

const std::filesystem::path& madeFile(const std::string& folder,
                                      const std::function<void(store::Database&)>& fill) {
    struct Made {
        Made(const std::string& name, const std::function<void(store::Database&)>& fill)
            : folder(name), file(folder.file("drvldbse.mdb")) {
            fill(*store::Database::create(file)); // closed again before any timing
        }
        // `folder` must stay declared before `file`, whose initialiser uses it.
        TempFolder folder;
        std::filesystem::path file;
    };
    // Later calls return the first file and do not run their `fill`.
    static const Made made(folder, fill);
    return made.file;
}

} // namespace bench
