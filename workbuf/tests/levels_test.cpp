// Opening and closing levels, the guard at each level's start, names, set-up
// and the list of open levels.
#include <array>
#include <cstring>
#include <string>

#include "support.h"

namespace {

using wbtest::kWordGuard;
using wbtest::WorkBuffers;

// Counts word and byte levels together: m_adchek writes 9 bytes per open level, 8 of name and a
// space, so 27 bytes used means 3 levels. The buffer has room for 113 entries; more levels than
// that would be undercounted.
int32_t openLevels() {
    char buffer[1024];
    int32_t used = 0;
    return m_adchek(buffer, sizeof buffer, &used) / 9;
}

TEST_F(WorkBuffers, FirstLevelPutsItsGuardAtIndexZeroAndItsAreasAfterIt) {
    EXPECT_EQ(m_adowbn("first"), 0);
    int32_t* area = nullptr;
    ASSERT_EQ(m_adgwbi(3, &area), 0);
    EXPECT_EQ(area[-1], kWordGuard);
    // The guard takes word 0 and the area words 1 to 3, so the next free word is 4.
    EXPECT_EQ(wordTop(), 4);
    // A page committed for the first time reads as zeros, to its last word.
    int32_t* base = area - 1;
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(base[1023], 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) % 4096, 0u);

    EXPECT_EQ(m_adobnc("first"), 0);
    char* text = nullptr;
    ASSERT_EQ(m_adgwbc(2, &text), 0);
    EXPECT_EQ(text[-1], '@');

    m_adcbnc("first");
    m_adcwbn("first");
    EXPECT_EQ(wordTop(), 0);
    // The byte top is back on the guard's own address, one before the first area.
    EXPECT_EQ(byteAt(), text - 1);
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, ClosingReleasesEverythingTakenSinceTheOpen) {
    m_adowbn("outer");
    int32_t* ints = nullptr;
    double* doubles = nullptr;
    m_adgwbi(3, &ints);             // words 1..3
    // The guard and three ints leave the top at 4, already even, so no word is skipped for
    // alignment.
    m_adgwbd(1, &doubles);          // words 4..5
    int32_t* base = ints - 1;
    EXPECT_EQ(reinterpret_cast<int32_t*>(doubles), base + 4);
    m_adowbn("inner");              // guard at word 6
    EXPECT_EQ(base[6], kWordGuard);
    int32_t* more = nullptr;
    m_adgwbi(5, &more);
    EXPECT_EQ(more, base + 7);
    m_adcwbn("inner");
    EXPECT_EQ(wordTop(), 6);        // the guard's word is free again
    EXPECT_EQ(wordAt(), base + 6);
    m_adcwbn("outer");
    EXPECT_EQ(wordTop(), 0);
    EXPECT_EQ(openLevels(), 0);
}

TEST_F(WorkBuffers, NamesMatchOnTheirFirstEightCharacters) {
    struct Case { const char* opened; const char* closed; };
    constexpr Case kCases[] = {
        {"a6avcc", "a6avcc"},
        {"ABCDEFGH1", "ABCDEFGH2"},   // differ after the 8th character
        {"ABCDEFGH", "ABCDEFGHIJKL"},
        {"", ""},
    };
    // A close under a name that does not match ends the process, so getting past the closes
    // already shows the match.
    for (const auto& c : kCases) {
        m_adowbn(c.opened);
        m_adobnc(c.opened);
        m_adcwbn(c.closed);
        m_adcbnc(c.closed);
        EXPECT_EQ(openLevels(), 0) << c.opened << " / " << c.closed;
    }
    // The unnamed forms are the named ones under "xxxxxx".
    m_adowb();
    m_adowbc();
    m_adcwbn("xxxxxx");
    m_adcbnc("xxxxxx");
    m_adowbn("xxxxxx");
    m_adobnc("xxxxxx");
    m_adcwb();
    m_adcwbc();
    EXPECT_EQ(openLevels(), 0);
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, WordAndByteLevelsNestIndependently) {
    m_adowbn("words");
    m_adobnc("bytes");
    m_adowbn("words2");
    m_adcwbn("words2");
    m_adcwbn("words");   // the byte level opened in between is not in the way
    // The level still counted is the byte level.
    EXPECT_EQ(openLevels(), 1);
    m_adcbnc("bytes");
    EXPECT_EQ(openLevels(), 0);
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(WorkBuffers, AreasTakenOutsideAnyLevelStayUntilTerm) {
    int32_t* loose = nullptr;
    ASSERT_EQ(m_adgwbi(3, &loose), 0);       // words 0..2, no guard before them
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loose) % 4096, 0u);
    m_adowbn("after");
    EXPECT_EQ(loose[3], kWordGuard);
    m_adcwbn("after");
    // The close drops the top to the level's guard at word 3, not to 0, so the loose words stay
    // taken.
    EXPECT_EQ(wordTop(), 3);
    m_adterm();
    m_adinit();
    EXPECT_EQ(wordTop(), 0);
}

TEST_F(WorkBuffers, MemoryIsNotClearedBetweenLevels) {
    m_adowbn("writer");
    int32_t* first = nullptr;
    m_adgwbi(4, &first);
    for (int i = 0; i < 4; ++i) first[i] = 100 + i;
    m_adcwbn("writer");
    m_adowbn("reader");
    int32_t* again = nullptr;
    m_adgwbi(4, &again);
    // The guard lands on the same word again, so the same take gives the same address. The old
    // values are still there, which means a caller has to initialise what it takes.
    EXPECT_EQ(again, first);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], 100 + i);
    m_adcwbn("reader");
}

TEST_F(WorkBuffers, InitTwiceReservesOnceAndTermForgetsEverything) {
    m_adowbn("kept");
    int32_t* area = nullptr;
    m_adgwbi(5, &area);
    m_adinit();                       // nothing happens
    // One guard and five words; a second init that started afresh would show 0 here.
    EXPECT_EQ(wordTop(), 6);
    EXPECT_EQ(area[-1], kWordGuard);
    m_adterm();
    m_adterm();                       // nothing to release
    // wordTop() subtracts the free count from the limit, so 0 means that m_adlwb still answers
    // with the whole limit after the release.
    EXPECT_EQ(wordTop(), 0);
    EXPECT_EQ(openLevels(), 0);
    m_adinit();                       // a fresh start after a release
    m_adowbn("again");
    EXPECT_EQ(wordTop(), 1);
    m_adcwbn("again");
}

TEST_F(WorkBuffers, CheckListsOpenLevelsInnermostFirstWhileTheBufferHasRoom) {
    m_adowbn("outer");
    m_adowbn("ABCDEFGHIJ");           // stored as its first 8 characters
    m_adobnc("bytes");
    // Word levels come before byte levels, although "bytes" was opened last. The explicit length 9
    // keeps the zero bytes that pad a short name; without it the string would end at the first
    // one.
    const std::string all = std::string("ABCDEFGH ") + std::string("outer\0\0\0 ", 9) +
                            std::string("bytes\0\0\0 ", 9);
    struct Case { int32_t length; int32_t used; };
    constexpr Case kCases[] = {
        {100, 27}, {28, 27},
        {27, 18},   // an entry needs more than 9 bytes left after it
        {20, 18}, {19, 18}, {18, 9}, {10, 9}, {9, 0}, {0, 0},
    };
    // With length 27, two entries use 18 and leave 9, which is not more than 9, so the third is
    // dropped; length 28 leaves 10 and the third is written.
    for (const auto& c : kCases) {
        std::array<char, 100> buffer;
        buffer.fill('#');
        int32_t used = -1;
        EXPECT_EQ(m_adchek(buffer.data(), c.length, &used), c.used) << c.length;
        EXPECT_EQ(used, c.used) << c.length;
        EXPECT_EQ(std::string(buffer.data(), c.used), all.substr(0, c.used)) << c.length;
        // The byte after the last entry is untouched: the list gets no terminator, so callers must
        // go by the used count.
        EXPECT_EQ(buffer[c.used], '#') << c.length;
    }
    m_adcbnc("bytes");
    m_adcwbn("ABCDEFGH");
    m_adcwbn("outer");
}

// Both levels use the same slot in turn. If the shorter name were copied without zero padding, the
// list would show "abNGNAME".
TEST_F(WorkBuffers, ShortNamesLeaveNothingOfAnEarlierNameInTheSlot) {
    m_adowbn("LONGNAME");
    m_adcwbn("LONGNAME");
    m_adowbn("ab");
    char buffer[20];
    int32_t used = 0;
    ASSERT_EQ(m_adchek(buffer, sizeof buffer, &used), 9);
    EXPECT_EQ(std::string(buffer, 9), std::string("ab\0\0\0\0\0\0 ", 9));
    m_adcwbn("ab");
}

}  // namespace
