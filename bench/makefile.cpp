// Makes a database file for the benchmarks' --file: full run databases side by side, as
// a racer's file at its largest holds them (eight run databases of 32767 runs, each with
// a comment of about a page: some 1.08 GB).
//
//   bench_makefile PATH [--runs=N] [--databases=N] [--comment=CHARACTERS]
//
// The first run database is "Runs", the second "Bracket" (the names the benchmarks
// use), the others "Season 3" and on. PATH must not exist yet.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "store/database.h"

#include "fullrundb.h"

namespace {

int number(const char* text, int lo, int hi, const char* what) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!end || *end || n < lo || n > hi) {
        std::fprintf(stderr, "%s takes a number from %d to %d.\n", what, lo, hi);
        std::exit(2);
    }
    return static_cast<int>(n);
}

// A comment of `length` characters: words and spaces, as a racer types them.
std::string comment(int length) {
    const std::string words = "Track hot, slight headwind, pulled left at the 1/8. ";
    std::string out;
    while (out.size() < static_cast<std::size_t>(length))
        out += words;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0) {
        std::fprintf(stderr, "usage: bench_makefile PATH [--runs=N] [--databases=N] "
                             "[--comment=CHARACTERS]\n");
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    int runs = bench::kRuns, databases = 8, length = 3400;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = number(argv[i] + 7, 2, bench::kRuns, "--runs");
        else if (std::strncmp(argv[i], "--databases=", 12) == 0)
            databases = number(argv[i] + 12, 1, 8, "--databases");
        else if (std::strncmp(argv[i], "--comment=", 10) == 0)
            length = number(argv[i] + 10, 0, 1 << 20, "--comment");
        else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "%s exists already.\n", path.string().c_str());
        return 2;
    }
    try {
        auto db = store::Database::create(path);
        const std::string text = comment(length);
        for (int d = 0; d < databases; ++d) {
            const std::string name = d == 0   ? "Runs"
                                     : d == 1 ? "Bracket"
                                              : "Season " + std::to_string(d + 1);
            if (d > 0)
                db->createRunDatabase(name, 0.05f, 0.2f);
            bench::fillRuns(*db, name, 0.05 * d, runs, text);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s: %d run databases of %d runs, %ju bytes\n", path.string().c_str(), databases,
                runs, static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    return 0;
}
