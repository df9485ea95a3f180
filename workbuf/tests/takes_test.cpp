// Takes from both stacks: placement, alignment, commit on demand, refusals,
// giving back and measuring what is free.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "support.h"

namespace {

using wbtest::kByteLimit;
using wbtest::num;
using wbtest::text;
using wbtest::kWordGuard;
using wbtest::kWordLimit;
using wbtest::WorkBuffers;

// Opens a word level and takes words until the top is at top (top >= 1).
int32_t* openAtTop(const char* name, int32_t top) {
    m_adowbn(name);
    int32_t* area = nullptr;
    EXPECT_EQ(m_adgwbi(top - 1, &area), 0);
    return area - 1;  // the stack's first word
}

TEST_F(WorkBuffers, FourByteTakesFollowEachOther) {
    int32_t* base = openAtTop("seq", 1);
    float* f = nullptr;
    int32_t* i = nullptr;
    int32_t* l = nullptr;
    ASSERT_EQ(m_adgwbf(3, &f), 0);
    ASSERT_EQ(m_adgwbi(2, &i), 0);
    ASSERT_EQ(m_adgwbl(0, &l), 0);   // an empty area at the top
    EXPECT_EQ(reinterpret_cast<int32_t*>(f), base + 1);
    EXPECT_EQ(i, base + 4);
    EXPECT_EQ(l, base + 6);
    EXPECT_EQ(wordTop(), 6);
    m_adcwbn("seq");
}

TEST_F(WorkBuffers, EightByteTakesStartOnAnEvenWord) {
    struct Case { int32_t top; int32_t n; int32_t start; int32_t newTop; };
    constexpr Case kCases[] = {
        {1, 0, 2, 2},   // even an empty take moves to the aligned top
        {1, 3, 2, 8},
        {2, 1, 2, 4},   // after an even number of words nothing is skipped
        {3, 2, 4, 8},
        {4, 1, 4, 6},
    };
    for (bool addresses : {false, true}) {
        for (const auto& c : kCases) {
            int32_t* base = openAtTop("pairs", c.top);
            void* area = nullptr;
            if (addresses) {
                void** a = nullptr;
                ASSERT_EQ(m_adgwba(c.n, &a), 0);
                area = a;
            } else {
                double* d = nullptr;
                ASSERT_EQ(m_adgwbd(c.n, &d), 0);
                area = d;
            }
            EXPECT_EQ(area, base + c.start) << c.top << " " << c.n;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(area) % 8, 0u);
            EXPECT_EQ(wordTop(), c.newTop) << c.top << " " << c.n;
            m_adcwbn("pairs");
        }
    }
}

TEST_F(WorkBuffers, RelativeWordTakesKeepTheirDistanceFromBaseAMultipleOfTheUnit) {
    // The stack's top is at word 6 in every case; base is given as a word
    // index of the stack, area and newTop likewise.
    struct Case { int32_t base; int32_t unit; int32_t n; int32_t area; int32_t newTop; };
    constexpr Case kCases[] = {
        {0, 4, 2, 8, 16},
        {1, 4, 2, 9, 17},
        {6, 3, 1, 6, 9},      // already on the grid
        {0, 1, 0, 6, 6},
        {5, 7, 0, 12, 12},    // an empty area still moves the top to the grid
        {100, 4, 2, 12, 20},  // base above the top: the distance rounds toward zero
    };
    for (const auto& c : kCases) {
        int32_t* stack = openAtTop("rel", 6);
        void* area = nullptr;
        ASSERT_EQ(m_adgwbx(stack + c.base, c.unit, c.n, &area), 0) << c.base << " " << c.unit;
        EXPECT_EQ(area, stack + c.area) << c.base << " " << c.unit;
        EXPECT_EQ(wordTop(), c.newTop) << c.base << " " << c.unit;
        m_adcwbn("rel");
    }

    // A base elsewhere in memory: the area is on its grid, at or above the top.
    alignas(8) int32_t elsewhere[4] = {};
    int32_t* stack = openAtTop("rel", 6);
    void* area = nullptr;
    ASSERT_EQ(m_adgwbx(elsewhere, 5, 3, &area), 0);
    const auto distance = reinterpret_cast<std::intptr_t>(area) - reinterpret_cast<std::intptr_t>(elsewhere);
    EXPECT_EQ(distance % 20, 0);
    EXPECT_GE(static_cast<int32_t*>(area), stack + 6);
    EXPECT_EQ(stack + wordTop(), static_cast<int32_t*>(area) + 15);
    m_adcwbn("rel");
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, RelativeByteTakesKeepTheirDistanceFromBaseAMultipleOfTheUnit) {
    struct Case { int32_t base; int32_t unit; int32_t n; int32_t area; int32_t newTop; };
    constexpr Case kCases[] = {
        {1, 8, 2, 9, 25},
        {0, 3, 1, 6, 9},
        {4, 2, 3, 4, 10},
    };
    for (const auto& c : kCases) {
        m_adobnc("rel");
        char* first = nullptr;
        ASSERT_EQ(m_adgwbc(3, &first), 0);   // top at byte 4
        char* stack = first - 1;
        void* area = nullptr;
        ASSERT_EQ(m_adgwbcx(stack + c.base, c.unit, c.n, &area), 0);
        EXPECT_EQ(area, stack + c.area) << c.base << " " << c.unit;
        EXPECT_EQ(byteAt(), stack + c.newTop) << c.base << " " << c.unit;
        m_adcbnc("rel");
    }
}

TEST_F(WorkBuffers, UnitsBelowOneAreRefusedWithoutAReport) {
    int32_t* stack = openAtTop("unit", 3);
    m_adobnc("unit");
    for (int32_t unit : {0, -1, -2147483647 - 1}) {
        void* area = stack;
        azerr = 0;
        EXPECT_EQ(m_adgwbx(stack, unit, 1, &area), 2);
        EXPECT_EQ(azerr, 2);
        azerr = 0;
        EXPECT_EQ(m_adgwbcx(stack, unit, 1, &area), 2);
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(area, stack);
        int32_t n = 77;
        azerr = 0;
        EXPECT_EQ(m_adlwb(unit, &n), 0);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(azerr, 2);
    }
    EXPECT_EQ(wordTop(), 3);
    EXPECT_EQ(takeOutput(), "");
    m_adcbnc("unit");
    m_adcwbn("unit");
}

TEST_F(WorkBuffers, TakesThatDoNotFitAreReportedAndChangeNothing) {
    int32_t* words = openAtTop("wordlvl", 1);
    m_adobnc("bytes1");
    m_adobnc("bytes2");
    char* bytes = byteAt() - 2;
    const std::string wordLevels = num("cur level", 1) + num("level idx[0]", 0) + text("level nam[0]", "wordlvl");
    const std::string byteLevels = num("cur level", 2) + num("level idx[0]", 0) + num("level idx[1]", 1) +
                                   text("level nam[0]", "bytes1") + text("level nam[1]", "bytes2");
    const auto noRoom = [](const char* label) { return text(label, "バッファオバーフロー"); };

    struct Case { const char* what; std::function<int32_t()> take; std::string report; };
    const Case kCases[] = {
        {"ints past the limit", [] { int32_t* p; return m_adgwbi(kWordLimit, &p); },
         noRoom("adgwbi") + num("zmbufc", kWordLimit + 1) + num("size", kWordLimit) + wordLevels},
        {"negative count", [] { float* p; return m_adgwbf(-1, &p); },
         noRoom("adgwbf") + num("zmbufc", 0) + num("size", -1) + wordLevels},
        {"longs past the limit", [] { int32_t* p; return m_adgwbl(kWordLimit, &p); },
         noRoom("adgwbl") + num("zmbufc", kWordLimit + 1) + num("size", kWordLimit) + wordLevels},
        {"doubles past the limit", [] { double* p; return m_adgwbd(kWordLimit / 2, &p); },
         noRoom("adgwbd") + num("zmbufc", kWordLimit + 2) + num("size", kWordLimit / 2) + wordLevels},
        // 2n words overflow 32 bits; the request is still refused, not wrapped
        {"addresses beyond 32 bits", [] { void** p; return m_adgwba(2147483647, &p); },
         noRoom("adgwba") + num("zmbufc", 2147483647) + num("size", 2147483647) + wordLevels},
        {"relative words past the limit",
         [words] { void* p; return m_adgwbx(words, 2, kWordLimit / 2, &p); },
         noRoom("adgwbx") + num("zmbufc", kWordLimit + 2) + num("size", kWordLimit / 2) + wordLevels},
        {"bytes past the limit", [] { char* p; return m_adgwbc(kByteLimit, &p); },
         noRoom("adgwbc") + num("adzmbc", kByteLimit + 2) + num("size", kByteLimit) + byteLevels},
        {"relative bytes past the limit",   // reported without the size
         [bytes] { void* p; return m_adgwbcx(bytes, 4, kByteLimit / 4, &p); },
         noRoom("adgwbcx") + num("adzmbc", kByteLimit + 4) + byteLevels},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        EXPECT_EQ(c.take(), 1) << c.what;
        EXPECT_EQ(azerr, 1) << c.what;
        EXPECT_EQ(takeOutput(), c.report) << c.what;
        EXPECT_EQ(wordTop(), 1) << c.what;
        EXPECT_EQ(byteAt(), bytes + 2) << c.what;
    }
    // The levels are intact: smaller takes fit and the levels close cleanly.
    int32_t* p = nullptr;
    EXPECT_EQ(m_adgwbi(10, &p), 0);
    EXPECT_EQ(p, words + 1);
    m_adcbnc("bytes2");
    m_adcbnc("bytes1");
    m_adcwbn("wordlvl");
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, TakesFillTheStacksExactlyToTheirLimits) {
    openAtTop("fill", 1);
    int32_t* rest = nullptr;
    ASSERT_EQ(m_adgwbi(kWordLimit - 1, &rest), 0);
    rest[kWordLimit - 2] = 42;                       // the very last word is usable
    EXPECT_EQ(wordTop(), kWordLimit);
    int32_t* none = nullptr;
    EXPECT_EQ(m_adgwbi(0, &none), 0);
    EXPECT_EQ(m_adgwbi(1, &none), 1);
    m_adcwbn("fill");

    m_adobnc("fill");
    char* chars = nullptr;
    ASSERT_EQ(m_adgwbc(kByteLimit - 1, &chars), 0);
    chars[kByteLimit - 2] = 'z';
    EXPECT_EQ(m_adgwbc(1, &chars), 1);
    m_adcbnc("fill");
}

TEST_F(WorkBuffers, PagesAreCommittedOnlyAsTheTopPassesThem) {
    // The open commits one page (1024 words); takes add whole pages after it.
    int32_t* base = openAtTop("pages", 1024);
    base[1023] = 1;
    EXPECT_EXIT({ base[1024] = 1; std::_Exit(0); }, testing::KilledBySignal(SIGSEGV), "");
    int32_t* area = nullptr;
    ASSERT_EQ(m_adgwbi(1, &area), 0);               // top 1025: a second page
    EXPECT_EQ(base[2047], 0);
    EXPECT_EXIT({ base[2048] = 1; std::_Exit(0); }, testing::KilledBySignal(SIGSEGV), "");
    ASSERT_EQ(m_adgwbi(2048, &area), 0);            // top 3073: two more pages
    EXPECT_EQ(base[4095], 0);
    EXPECT_EXIT({ base[4096] = 1; std::_Exit(0); }, testing::KilledBySignal(SIGSEGV), "");
    m_adcwbn("pages");
}

std::size_t writableMemoryInUse() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

TEST_F(WorkBuffers, ARefusedCommitIsNoRoomNotAStop) {
    EXPECT_EXIT(
        {
            int32_t* base = openAtTop("short", 1);
            rlimit limit{};
            getrlimit(RLIMIT_DATA, &limit);
            limit.rlim_cur = writableMemoryInUse() + 1024 * 1024;
            setrlimit(RLIMIT_DATA, &limit);
            int32_t* area = nullptr;
            const bool refused = m_adgwbi(8 * 1024 * 1024, &area) == 1 && azerr == 1;
            const bool output = takeOutput().rfind(text("adgwbi", "バッファオバーフロー") +
                                                   num("zmbufc", 8 * 1024 * 1024 + 1), 0) == 0;
            const bool smallFits = m_adgwbi(10, &area) == 0 && area == base + 1;
            std::_Exit(refused && output && smallFits ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(WorkBuffers, GivingBackShortensTheInnermostLevelDownToItsGuard) {
    // The inner level has its guard at word 5 and holds words 6 to 10.
    struct Case { int32_t n; int32_t result; int32_t top; };
    constexpr Case kCases[] = {
        {0, 0, 11},
        {3, 0, 8},
        {5, 0, 6},     // exactly what the level holds: only the guard is left
        {6, 1, 6},     // one more empties the level the same way
        {500, 1, 6},
        {-1, 1, 11},   // nothing to give back
    };
    for (const auto& c : kCases) {
        int32_t* base = openAtTop("outer", 5);
        m_adowbn("inner");
        int32_t* p = nullptr;
        ASSERT_EQ(m_adgwbi(5, &p), 0);
        azerr = 0;
        EXPECT_EQ(m_adfwb(c.n), c.result) << c.n;
        EXPECT_EQ(azerr, c.result) << c.n;
        EXPECT_EQ(wordTop(), c.top) << c.n;
        EXPECT_EQ(base[5], kWordGuard);
        m_adcwbn("inner");
        m_adcwbn("outer");
    }
    azerr = 0;
    EXPECT_EQ(m_adfwb(0), 1);                    // no level open
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, FreeCountMeasuresAgainstTheReservedLimit) {
    struct Case { int32_t unit; int32_t top; int32_t free; };
    constexpr Case kCases[] = {
        {1, 0, kWordLimit},
        {2, 7, 20'479'996},
        {7, 10, 5'851'426},
        {kWordLimit, 1, 0},
        {kWordLimit, 0, 1},
        {3, kWordLimit - 1, 0},
        {3, kWordLimit, 0},   // past the last whole item: none, not -1
        {1, kWordLimit, 0},
    };
    for (const auto& c : kCases) {
        if (c.top > 0) openAtTop("lwb", c.top);
        int32_t n = -5;
        EXPECT_EQ(m_adlwb(c.unit, &n), c.free) << c.unit << " at " << c.top;
        EXPECT_EQ(n, c.free) << c.unit << " at " << c.top;
        if (c.top > 0) m_adcwbn("lwb");
    }
}

}  // namespace
