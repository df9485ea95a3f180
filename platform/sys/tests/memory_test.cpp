/*
 * Takes address ranges through their life of reserve, commit, decommit and release, and checks the
 * separate allocator of global blocks. A range must be reserved before it is committed, and its
 * pages may be touched only while they are committed. Cases that crash or lower a resource limit
 * run in a child through EXPECT_EXIT, so the test process keeps its memory and limits. The limit
 * tests take current usage from /proc, which ties them to Linux.
 */
#include "kvsys/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace {

// Decommitting refuses a start off a page boundary, so the ranges below need this to be a multiple
// of the system's page size.
constexpr std::size_t kPage = 4096;

// Current size of one field of /proc/self/status in bytes ("VmSize", "VmData").
std::size_t statusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The colon keeps a longer field name from matching. The kernel reports kB, and stoull
        // skips the blanks and stops before the unit: "VmSize: 5000 kB" gives 5000 * 1024 =
        // 5120000.
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

// Reads the limit first so that the hard limit is written back unchanged. Call it only in a child
// process, since it stays in force for the rest of the process.
void lowerSoftLimit(int resource, rlim_t bytes) {
    rlimit limit{};
    getrlimit(resource, &limit);
    limit.rlim_cur = bytes;
    setrlimit(resource, &limit);
}

// Owns a reserved range and releases it at the end of the scope. A null start, from a failed
// reservation or set by a test that has released the range itself, is skipped.
struct Reservation {
    explicit Reservation(std::size_t bytes) : size(bytes), start(static_cast<char*>(kvsys::reserveAddressSpace(bytes))) {}
    ~Reservation() {
        if (start) kvsys::releaseAddressSpace(start, size);
    }
    std::size_t size;
    char* start;
};

}  // namespace

TEST(KvsysMemory, PagesAreZeroWhenCommittedAndAgainAfterDecommit) {
    ASSERT_GE(kvsys::pageSize(), 1u);
    Reservation r(16 * kPage);
    ASSERT_NE(r.start, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r.start) % kvsys::pageSize(), 0u);

    // One byte in the middle of the second page commits that whole page.
    ASSERT_TRUE(kvsys::commitPages(r.start + kPage + 10, 1));
    for (std::size_t i = kPage; i < 2 * kPage; ++i) ASSERT_EQ(r.start[i], 0) << i;
    // Marks the first and last byte of the page, so that the zeros found after decommit and commit
    // show that both ends were dropped.
    r.start[kPage] = 'a';
    r.start[2 * kPage - 1] = 'z';
    EXPECT_EQ(r.start[kPage], 'a');

    ASSERT_TRUE(kvsys::decommitPages(r.start + kPage, kPage));
    ASSERT_TRUE(kvsys::commitPages(r.start + kPage, kPage));
    EXPECT_EQ(r.start[kPage], 0);
    EXPECT_EQ(r.start[2 * kPage - 1], 0);
}

TEST(KvsysMemory, UncommittedAndDecommittedPagesFault) {
    Reservation r(4 * kPage);
    ASSERT_NE(r.start, nullptr);
    ASSERT_TRUE(kvsys::commitPages(r.start, kPage));
    // If the write went through, the child would exit normally with 0 and fail the expectation.
    // The crash stays in the child, so the parent goes on using the range.
    EXPECT_EXIT({ r.start[kPage] = 1; std::_Exit(0); }, testing::KilledBySignal(SIGSEGV), "");
    ASSERT_TRUE(kvsys::decommitPages(r.start, kPage));
    EXPECT_EXIT({ r.start[0] = 1; std::_Exit(0); }, testing::KilledBySignal(SIGSEGV), "");
}

TEST(KvsysMemory, RefusesNullAndMisplacedRanges) {
    EXPECT_EQ(kvsys::reserveAddressSpace(0), nullptr);
    EXPECT_FALSE(kvsys::commitPages(nullptr, kPage));
    EXPECT_FALSE(kvsys::decommitPages(nullptr, kPage));
    EXPECT_FALSE(kvsys::releaseAddressSpace(nullptr, kPage));
    Reservation r(2 * kPage);
    ASSERT_NE(r.start, nullptr);
    EXPECT_FALSE(kvsys::decommitPages(r.start + 1, kPage));   // not a page boundary
    // A range just past the reservation is not part of it (released at once to be sure).
    Reservation gone(kPage);
    ASSERT_NE(gone.start, nullptr);
    ASSERT_TRUE(kvsys::releaseAddressSpace(gone.start, kPage));
    // The exchange hands over the old address and nulls the member at once, so the destructor does
    // not release the range a second time.
    EXPECT_FALSE(kvsys::commitPages(std::exchange(gone.start, nullptr), 1));
}

TEST(KvsysMemory, ReservationFailsWhenAddressSpaceIsExhausted) {
    // The limit leaves 32 MiB above current use, so reserving 160 MiB must fail. The child exits
    // with 0 for the expected null and 3 otherwise.
    EXPECT_EXIT(
        {
            lowerSoftLimit(RLIMIT_AS, statusBytes("VmSize") + 32 * 1024 * 1024);
            void* p = kvsys::reserveAddressSpace(160u * 1024 * 1024);
            std::_Exit(p == nullptr ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(KvsysMemory, CommitFailsWhenWritableMemoryIsExhausted) {
    // The range is reserved before the limit is lowered, so only the commits draw on the 1 MiB
    // left: one page fits, 32 MiB does not. Exit code 4 means the reservation itself failed, 3 a
    // wrong commit result.
    EXPECT_EXIT(
        {
            Reservation r(64u * 1024 * 1024);
            if (!r.start) std::_Exit(4);
            lowerSoftLimit(RLIMIT_DATA, statusBytes("VmData") + 1024 * 1024);
            bool small = kvsys::commitPages(r.start, kPage);
            bool large = kvsys::commitPages(r.start + kPage, 32u * 1024 * 1024);
            std::_Exit(small && !large ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(KvsysMemory, GlobalBlocksAreDistinctAlignedAndFreedOnce) {
    struct Case { std::size_t bytes; };
    constexpr Case kCases[] = {{0}, {1}, {7}, {4096}, {1 << 20}};
    for (const auto& c : kCases) {
        void* a = kvsys::globalAlloc(c.bytes);
        void* b = kvsys::globalAlloc(c.bytes);
        ASSERT_NE(a, nullptr) << c.bytes;
        ASSERT_NE(b, nullptr) << c.bytes;
        EXPECT_NE(a, b) << c.bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u) << c.bytes;
        // Touches the last byte asked for; a block of size 0 has none, though it still gets an
        // address of its own.
        if (c.bytes) static_cast<char*>(a)[c.bytes - 1] = 'x';
        EXPECT_TRUE(kvsys::globalFree(a)) << c.bytes;
        // Checked before any further allocation, which might hand out the same address again and
        // make this free valid.
        EXPECT_FALSE(kvsys::globalFree(a)) << "second free of " << c.bytes;
        EXPECT_TRUE(kvsys::globalFree(b)) << c.bytes;
    }
    int local = 0;
    EXPECT_FALSE(kvsys::globalFree(&local));
    void* block = kvsys::globalAlloc(16);
    EXPECT_FALSE(kvsys::globalFree(static_cast<char*>(block) + 8));  // inside a block
    EXPECT_TRUE(kvsys::globalFree(block));
    // Null counts as freed, unlike the foreign and inner addresses above.
    EXPECT_TRUE(kvsys::globalFree(nullptr));
}

TEST(KvsysMemory, GlobalAllocFailsForAnImpossibleSize) {
    // So close to SIZE_MAX that no address space can hold it; the answer must be null, not a small
    // block from a size that wrapped round.
    EXPECT_EQ(kvsys::globalAlloc(SIZE_MAX - 64), nullptr);
}
