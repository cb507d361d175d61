// store_test_child ROLE FILE...: the second program of the store's crash tests
// (childprocess.h). It does its part of the work on the file and is killed while at
// it, by the test or, where the moment matters, by itself.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <csignal>
#endif
#include <vector>

#include "childprocess.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/testaccess.h"

namespace {

// Ends at once, as a killed program ends: no destructor, no SQLite clean-up.
[[noreturn]] void dieAbruptly() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), storetest::kKilledStatus);
#else
    ::raise(SIGKILL);
#endif
    std::_Exit(1);
}

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The arguments in UTF-8: on Windows from the UTF-16 command line, since main's own
// are in the local code page and a folder's name may hold any script.
std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> out;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    for (int i = 0; i < n; ++i) {
        const std::u8string u = std::filesystem::path(wide[i]).u8string();
        out.emplace_back(u.begin(), u.end());
    }
    LocalFree(wide);
#else
    out.assign(argv, argv + argc);
#endif
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = arguments(argc, argv);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: store_test_child ROLE FILE...\n");
        return 2;
    }
    const std::filesystem::path file = pathOf(args[2]);
    if (args[1] == storetest::kMakeFirstFile && args.size() == 4) {
        // Tells the test it is about to begin, so the kill lands within the making.
        std::ofstream(pathOf(args[3])) << "ready\n";
        bool created = false;
        store::Database::openOrCreate(file, created).reset();
        return 0;
    }
    if (args[1] == storetest::kCutJournal) {
        // A change under way in a file that is not ours, spilled into the file.
        sqlite3* db = nullptr;
        sqlite3_open(args[2].c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA cache_size = 10; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                     "SELECT i + 1 FROM n WHERE i < 5000) INSERT INTO notes SELECT "
                     "printf('%.200c', 'x') FROM n;",
                     nullptr, nullptr, nullptr);
        dieAbruptly();
    }
    if (args[1] == storetest::kCutTransaction) {
        auto db = store::Database::open(file);
        store::rawExec(*db, "PRAGMA cache_size = 10"); // the open transaction spills into the file
        store::RecordSet rs(*db);
        rs.setReadOnly(false);
        rs.setSource("Runs");
        rs.reload();
        rs.addNew();
        rs.setValue("run", "2");
        rs.update(); // committed on its own
        db->begin();
        for (int run = 3; run < 3000; ++run) {
            rs.addNew();
            rs.setValue("run", std::to_string(run));
            rs.setValue("comments", std::string(200, 'x'));
            rs.update();
        }
        dieAbruptly();
    }
    std::fprintf(stderr, "store_test_child: unknown role %s\n", args[1].c_str());
    return 2;
}
