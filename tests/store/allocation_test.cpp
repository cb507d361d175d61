// A memory shortage at any allocation of an opening leaves no SQLite connection
// behind: whatever a check throws, the connections it opened are closed.
#include <atomic>
#include <cstdlib>
#include <new>

#include <sqlite3.h>

#include "fixture.h"
#include "store/error.h"

namespace {
// The allocation (counted from arming) that fails; negative when none does.
std::atomic<long> failAt{-1};
std::atomic<long> counted{0};
} // namespace

// GCC sees the free() below inlined into std::string and takes it for a mismatch; it
// pairs with the malloc() of the operator new beside it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every C++ allocation of this test program comes through here, so one can be made
// to fail on purpose. SQLite allocates with malloc and is not touched.
void* operator new(std::size_t size) {
    if (failAt.load() >= 0 && counted.fetch_add(1) == failAt.load()) {
        failAt = -1;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace storetest {
namespace {

TEST(ShortOfMemory, OpeningLeavesNoConnectionBehind) {
    // SQLite counts its memory only when told so before it starts.
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    TempDir dir;
    const auto file = dir.path() / "drvldbse.mdb";
    store::Database::create(file).reset();
    store::Database::open(file).reset(); // SQLite's own one-time set-up happens here
    const auto before = sqlite3_memory_used();
    {
        const auto held = store::Database::open(file);
        ASSERT_GT(sqlite3_memory_used(), before) << "SQLite keeps no count of its memory";
    }

    int failures = 0;
    for (long k = 0; k < 100000; ++k) {
        counted = 0;
        failAt = k;
        bool failed = false;
        try {
            store::Database::open(file).reset();
        } catch (const std::bad_alloc&) {
            failed = true;
        } catch (const store::Error&) {
            failed = true; // a shortage some step turned into its own message
        }
        const bool reached = failAt.load() < 0;
        failAt = -1;
        if (!reached)
            break; // the whole opening ran with fewer allocations: every one was tried
        failures += failed ? 1 : 0;
        EXPECT_EQ(sqlite3_memory_used(), before) << "allocation " << k << " failed";
        if (sqlite3_memory_used() != before)
            break;
    }
    EXPECT_GT(failures, 10);
}

} // namespace
} // namespace storetest
