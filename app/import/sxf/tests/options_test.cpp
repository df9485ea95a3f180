// The SXF switches: option accessors, the one store they share with the
// importers' frame, and settings record 20049.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "sxf/api.h"
#include "sxf/options.h"
#include "sxf/start.h"

namespace {

using kv::sxf::bkiOptions;

// A record word from two int32 halves, the first in the lower four bytes.
int64_t word(int32_t first, int32_t second)
{
    // Each half passes through uint32_t first, because a negative int32 widened directly to 64
    // bits would carry its sign into the upper half. word(20049, 3) is 3 * 2^32 + 20049.
    const uint64_t bits = static_cast<uint32_t>(first) | (static_cast<uint64_t>(static_cast<uint32_t>(second)) << 32);
    int64_t out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// A typed switch as the importers' frame holds it.
int32_t typed(int32_t type)
{
    // The -99 stays in place if the getter refuses the type, so a failed read cannot pass for one
    // of the values the tests expect.
    int32_t v = -99;
    EXPECT_EQ(bkOptionGet(type, &v), 0) << type;
    return v;
}

// Saves the current switches into a fresh record and returns one word of it, so index must be 0 to
// 3. Word 0 is the header, and words 1 to 3 carry two switches each.
int64_t savedWord(int32_t index)
{
    int64_t buffer[4] = {};
    int32_t written = 0;
    EXPECT_EQ(bkPutSxfSettings(buffer, 4, &written), 0);
    return buffer[index];
}

// The switches and azerr outlive a single test, so both ends of the fixture put the switches back
// to their start values. SetUp empties the late table before start() so that each test runs on the
// accessors start() installs.
class SxfOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::lateTable<SxfApi>().install(nullptr);
        kv::sxf::start();
        kv::sxf::bkiOptionsReset();
        azerr = 0;
    }
    void TearDown() override
    {
        kv::sxf::bkiOptionsReset();
        kv::lateTable<SxfApi>().install(nullptr);
    }
};

TEST_F(SxfOptions, TypesReachTheirSwitchesAndOthersAreRefused)
{
    const SxfApi& api = kv::sxf::api();
    struct Case {
        int32_t type;
        int32_t start;
    };
    // Pairs of type and start value: types 0, 3 and 12 start at 1, the others at 0.
    const Case cases[] = {{0, 1}, {1, 0}, {3, 1}, {4, 0}, {5, 0}, {11, 0}, {12, 1}, {13, 0}, {14, 0}};
    for (const Case& c : cases) {
        int32_t v = -7;
        EXPECT_EQ(api.bkOptionGet(c.type, &v), 0) << c.type;
        EXPECT_EQ(v, c.start) << c.type;
        // Adding the type makes every stored value different, so two types sharing a switch would
        // show up in the record check after the loop.
        EXPECT_EQ(api.bkOptionSet(c.type, 40 + c.type), 0) << c.type;
        EXPECT_EQ(api.bkOptionGet(c.type, &v), 0) << c.type;
        EXPECT_EQ(v, 40 + c.type) << c.type;
    }
    // Distinct types land in distinct switches: 14 is export switch 3 and 13
    // export switch 4, in that order in the record.
    EXPECT_EQ(savedWord(3), word(54, 53));
    // The first half is importSwitch2, which none of the nine types sets, so it is still 0; the
    // second is type 4, 40 + 4.
    EXPECT_EQ(savedWord(1), word(0, 44));
    for (int32_t type : {-1, 2, 6, 10, 15, 100}) {
        int32_t v = -7;
        EXPECT_EQ(api.bkOptionGet(type, &v), 1) << type;
        // A refused read must leave the caller's variable as it was.
        EXPECT_EQ(v, -7) << type;
        EXPECT_EQ(api.bkOptionSet(type, 3), 1) << type;
    }
    EXPECT_EQ(api.bkOptionGet(0, nullptr), 1);
}

// One store: what SxfApi writes the importers' frame reads, and the other
// way round, and the record saves whichever wrote last.
TEST_F(SxfOptions, SxfApiAndTheImportersFrameShareOneStore)
{
    const SxfApi& api = kv::sxf::api();
    const int32_t types[] = {0, 1, 3, 4, 5, 11, 12, 13, 14};
    for (int32_t type : types) {
        ASSERT_EQ(api.bkOptionSet(type, 60 + type), 0) << type;
        EXPECT_EQ(typed(type), 60 + type) << type;
        // The two writers use separate ranges, 60 to 74 and 80 to 94, so a stale value from the
        // other side cannot match.
        ASSERT_EQ(bkOptionSet(type, 80 + type), 0) << type;
        int32_t v = -1;
        EXPECT_EQ(api.bkOptionGet(type, &v), 0) << type;
        EXPECT_EQ(v, 80 + type) << type;
    }
    EXPECT_EQ(savedWord(1), word(0, 84));
    EXPECT_EQ(savedWord(2), word(91, 92));
    EXPECT_EQ(savedWord(3), word(94, 93));

    // A loaded record is seen through both.
    const int64_t record[] = {word(20049, 3), word(1, 3), word(4, 5), word(6, 7)};
    ASSERT_EQ(bkLoadSxfSettings(record, 4), 0);
    // Pairs of type and expected value. The 1 in the record's second word belongs to importSwitch2
    // and has no type to read it by; 14 precedes 13 as in the record.
    const int32_t loaded[][2] = {{4, 3}, {11, 4}, {12, 5}, {14, 6}, {13, 7}};
    for (const auto& t : loaded) {
        int32_t v = -1;
        EXPECT_EQ(api.bkOptionGet(t[0], &v), 0) << t[0];
        EXPECT_EQ(v, t[1]) << t[0];
        EXPECT_EQ(typed(t[0]), t[1]) << t[0];
    }
}

TEST_F(SxfOptions, TheSettingsRecordNeedsFourWords)
{
    // Two words more than a record needs, filled with known values, so that a write past the
    // fourth word shows in buffer[4].
    int64_t buffer[6] = {11, 12, 13, 14, 15, 16};
    int32_t written = 9;
    EXPECT_EQ(bkPutSxfSettings(buffer, 3, &written), 1);
    EXPECT_EQ(azerr, 1);
    // A refused save also sets the count to zero, replacing the 9 left there.
    EXPECT_EQ(written, 0);

    azerr = 0;
    EXPECT_EQ(bkPutSxfSettings(buffer, 4, &written), 0);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(buffer[0], word(20049, 3));
    EXPECT_EQ(buffer[1], word(0, 0));
    EXPECT_EQ(buffer[2], word(0, 1));
    EXPECT_EQ(buffer[3], word(0, 0));
    EXPECT_EQ(buffer[4], 15);
}

TEST_F(SxfOptions, ALoadedRecordSetsTheSixSwitchesAndNothingElse)
{
    // Types 0, 1, 3 and 5 are not in the record. Each is set to the opposite of its start value,
    // so a load that reset them would be noticed.
    bkOptionSet(0, 0);
    bkOptionSet(1, 1);
    bkOptionSet(3, 0);
    bkOptionSet(5, 1);
    const int64_t record[] = {word(20049, 3), word(1, 1), word(2, 0), word(1, 1)};
    const int64_t copy[] = {record[0], record[1], record[2], record[3]};
    EXPECT_EQ(bkLoadSxfSettings(record, 4), 0);
    EXPECT_EQ(bkiOptions().importSwitch2, 1);
    EXPECT_EQ(typed(4), 1);
    EXPECT_EQ(typed(11), 2);
    EXPECT_EQ(typed(12), 0);
    EXPECT_EQ(typed(14), 1);
    EXPECT_EQ(typed(13), 1);
    EXPECT_EQ(typed(0), 0);
    EXPECT_EQ(typed(1), 1);
    EXPECT_EQ(typed(3), 0);
    EXPECT_EQ(typed(5), 1);
    EXPECT_EQ(std::memcmp(record, copy, sizeof record), 0);

    // And a saved record loads back to the same switches.
    int64_t saved[4] = {};
    int32_t written = 0;
    ASSERT_EQ(bkPutSxfSettings(saved, 4, &written), 0);
    // The reset makes the later values come from the saved record and not from what the first load
    // left behind.
    kv::sxf::bkiOptionsReset();
    ASSERT_EQ(typed(11), 0);
    ASSERT_EQ(bkLoadSxfSettings(saved, written), 0);
    EXPECT_EQ(typed(11), 2);
    EXPECT_EQ(typed(13), 1);
    EXPECT_EQ(bkiOptions().importSwitch2, 1);
}

TEST_F(SxfOptions, AForeignOrShortRecordChangesNothing)
{
    const int64_t wrongTag[] = {word(20048, 3), word(1, 1), word(2, 2), word(1, 1)};
    const int64_t good[] = {word(20049, 3), word(1, 1), word(2, 2), word(1, 1)};
    struct Case {
        const int64_t* record;
        int32_t words;
    };
    // Each case has one reason to be refused: the tag, a count below four (3 and 0), or a null
    // record.
    const Case cases[] = {{wrongTag, 4}, {good, 3}, {good, 0}, {nullptr, 4}};
    for (const Case& c : cases) {
        azerr = 0;
        EXPECT_EQ(bkLoadSxfSettings(c.record, c.words), 2);
        EXPECT_EQ(azerr, 2);
        // Loading the good record would make this sum 1 + 1 + 2 + 1 + 1 = 6. Type 12 is checked
        // apart because it starts at 1.
        EXPECT_EQ(bkiOptions().importSwitch2 + typed(4) + typed(11) + typed(14) + typed(13), 0);
        EXPECT_EQ(typed(12), 1);
    }
}

TEST_F(SxfOptions, TheStartInstallsTheAccessorsAndTheLibraryResetClearsThem)
{
    const SxfApi& api = kv::sxf::api();
    EXPECT_EQ(api.bkOptionSet(4, 1), 0);
    int32_t v = 0;
    EXPECT_EQ(api.bkOptionGet(4, &v), 0);
    EXPECT_EQ(v, 1);
    // Set directly in the store, since no type leads to it; the saved word then shows it beside
    // type 4.
    bkiOptions().importSwitch2 = 1;
    int64_t buffer[4] = {};
    int32_t written = 0;
    EXPECT_EQ(api.bkPutSxfSettings(buffer, 4, &written), 0);
    EXPECT_EQ(buffer[1], word(1, 1));
    kv::resetLibraries();
    EXPECT_EQ(typed(4), 0);
    EXPECT_EQ(bkiOptions().importSwitch2, 0);
}

}  // namespace
