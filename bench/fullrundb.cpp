/*
 * Supplies run databases in temporary folders. takeArguments puts the run count and an optional
 * given file into one shared static, so it has to run before anything that reads runs() or
 * givenFile(). fullRunDatabase and madeFile each build their file on the first call, by copying
 * the given file or by creating and filling a new one, and keep it until statics are destroyed at
 * exit. The first hands out an open database, the second the path of a closed one.
 */
#include "fullrundb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
struct Arguments {
    int runs = kRuns;
    std::optional<std::filesystem::path> file;
};
Arguments& arguments() {
    static Arguments a;
    return a;
}

// std::exit destroys the statics but not the locals of the functions that led here.
[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(2);
}

int countRuns(store::Database& db) {
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.reload();
    return rs.recordCount();
}

// The given file copied into `folder` (a benchmark may write to its file).
std::filesystem::path copyGiven(const TempFolder& folder) {
    // Both callers test givenFile() first, because the optional is dereferenced here unchecked.
    const auto target = folder.file("drvldbse.mdb");
    std::filesystem::copy_file(*arguments().file, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

} // namespace

void takeArguments(int& argc, char** argv) {
    // Starts at 1 to keep the program name; arguments not taken here slide down in their order for
    // the next parser.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--runs=", 7) == 0) {
            char* end = nullptr;
            const long n = std::strtol(a + 7, &end, 10);
            // An empty number parses as 0 and fails the lower bound; trailing text, as in 50x,
            // leaves *end non-zero.
            if (!end || *end || n < 2 || n > kRuns)
                refuse("--runs takes a number of runs from 2 to 32767.");
            arguments().runs = static_cast<int>(n);
        } else if (std::strncmp(a, "--file=", 7) == 0) {
            const std::filesystem::path file(a + 7);
            if (!std::filesystem::is_regular_file(file))
                refuse("--file: no such database file: " + file.string());
            arguments().file = file;
            try {
                // The opened database is a temporary that lasts to the end of this statement, long
                // enough for the count.
                arguments().runs = countRuns(*store::Database::open(file));
            } catch (const std::exception& e) {
                refuse("--file: " + file.string() +
                       " has no run database \"Runs\" to measure: " + e.what());
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // kept never exceeds the old argc, so this slot exists, and argv stays null-terminated as
    // main's callers expect.
    argv[argc] = nullptr;
}

int runs() {
    return arguments().runs;
}

const std::optional<std::filesystem::path>& givenFile() {
    return arguments().file;
}

void fillRuns(store::Database& db, const std::string& table, double shift, int last,
              const std::string& comment) {
    store::RecordSet rs(db);
    rs.setReadOnly(false);
    rs.setSource(table);
    rs.reload();
    db.begin();
    for (int run = 2; run <= last; ++run) {
        // Runs from 0 to 96/97 and repeats every 97 runs, so the figures vary yet come out the
        // same each time. Run 145 gives 48/97, which makes pressuremb 990 + 19.79, written 1009.8.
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
        // The day stays within 01 to 28, valid in any month: run 27 gives 28 and run 28 gives 01.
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
        rs.setValue("comments", comment);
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

// The process id in the name keeps two benchmark programs running at once out of each other's
// folder.
TempFolder::TempFolder(const std::string& name)
    : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(dir_, ec);
}

FullRunDatabase& FullRunDatabase::get(const std::string& folder) {
    // Only the first call's folder name counts; later calls get the same database whatever they
    // pass.
    static FullRunDatabase f(folder);
    return f;
}

FullRunDatabase::FullRunDatabase(const std::string& folder) : folder_(folder) {
    if (givenFile()) {
        db_ = store::Database::open(copyGiven(folder_));
        return;
    }
    db_ = store::Database::create(folder_.file("drvldbse.mdb"));
    fillRuns(*db_, "Runs");
}

const std::filesystem::path& madeFile(const std::string& folder,
                                      const std::function<void(store::Database&)>& fill,
                                      const std::function<void(store::Database&)>& adapt) {
    struct Made {
        Made(const std::string& name, const std::function<void(store::Database&)>& fill,
             const std::function<void(store::Database&)>& adapt)
            : folder(name), file(folder.file("drvldbse.mdb")) {
            // Closed again before any timing.
            auto db = givenFile() ? store::Database::open(copyGiven(folder))
                                  : store::Database::create(file);
            if (!givenFile())
                fill(*db);
            if (adapt)
                adapt(*db);
        }
        // Declared before file, whose initialiser uses it. The file name must match the one
        // copyGiven writes, since this path is returned in both cases.
        TempFolder folder;
        std::filesystem::path file;
    };
    // fill and adapt run only while this is built. If either throws, the folder is removed and the
    // next call starts again.
    static const Made made(folder, fill, adapt);
    return made.file;
}

} // namespace bench
