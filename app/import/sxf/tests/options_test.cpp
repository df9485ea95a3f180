// The SXF switches: option accessors and settings record 20049.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "sxf/api.h"
#include "sxf/options.h"
#include "sxf/start.h"

namespace {

using kv::sxf::bkiOptions;
using kv::sxf::bkOptionGet;
using kv::sxf::bkOptionSet;

// A record word from two int32 halves, the first in the lower four bytes.
int64_t word(int32_t first, int32_t second)
{
    const uint64_t bits = static_cast<uint32_t>(first) | (static_cast<uint64_t>(static_cast<uint32_t>(second)) << 32);
    int64_t out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

class SxfOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::sxf::bkiOptionsReset();
        azerr = 0;
    }
};

TEST_F(SxfOptions, TypesReachTheirSwitchesAndOthersAreRefused)
{
    struct Case {
        int32_t type;
        int32_t start;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {3, 1}, {4, 0}, {5, 0}, {11, 0}, {12, 1}, {13, 0}, {14, 0}};
    for (const Case& c : cases) {
        int32_t v = -7;
        EXPECT_EQ(bkOptionGet(c.type, &v), 0) << c.type;
        EXPECT_EQ(v, c.start) << c.type;
        EXPECT_EQ(bkOptionSet(c.type, 40 + c.type), 0) << c.type;
        EXPECT_EQ(bkOptionGet(c.type, &v), 0) << c.type;
        EXPECT_EQ(v, 40 + c.type) << c.type;
    }
    // Distinct types land in distinct switches (14 and 13 are crossed on purpose).
    EXPECT_EQ(bkiOptions().exportSwitch[2], 54);
    EXPECT_EQ(bkiOptions().exportSwitch[3], 53);
    for (int32_t type : {-1, 2, 6, 10, 15, 100}) {
        int32_t v = -7;
        EXPECT_EQ(bkOptionGet(type, &v), 1) << type;
        EXPECT_EQ(v, -7) << type;
        EXPECT_EQ(bkOptionSet(type, 3), 1) << type;
    }
    EXPECT_EQ(bkOptionGet(0, nullptr), 1);
}

TEST_F(SxfOptions, TheSettingsRecordNeedsFourWords)
{
    int64_t buffer[6] = {11, 12, 13, 14, 15, 16};
    int32_t written = 9;
    EXPECT_EQ(bkPutSxfSettings(buffer, 3, &written), 1);
    EXPECT_EQ(azerr, 1);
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
    bkOptionSet(0, 0);
    bkOptionSet(3, 0);
    bkOptionSet(5, 1);
    const int64_t record[] = {word(20049, 3), word(1, 1), word(2, 0), word(1, 1)};
    const int64_t copy[] = {record[0], record[1], record[2], record[3]};
    EXPECT_EQ(bkLoadSxfSettings(record, 4), 0);
    const auto& o = bkiOptions();
    EXPECT_EQ(o.importSwitch2, 1);
    EXPECT_EQ(o.applyBackground, 1);
    EXPECT_EQ(o.exportSwitch[0], 2);
    EXPECT_EQ(o.exportSwitch[1], 0);
    EXPECT_EQ(o.exportSwitch[2], 1);
    EXPECT_EQ(o.exportSwitch[3], 1);
    EXPECT_EQ(o.interactive, 0);
    EXPECT_EQ(o.openSheetWindow, 0);
    EXPECT_EQ(o.sheetNameFromFile, 1);
    EXPECT_EQ(std::memcmp(record, copy, sizeof record), 0);

    // And a saved record loads back to the same switches.
    int64_t saved[4] = {};
    int32_t written = 0;
    ASSERT_EQ(bkPutSxfSettings(saved, 4, &written), 0);
    kv::sxf::bkiOptionsReset();
    ASSERT_EQ(bkLoadSxfSettings(saved, written), 0);
    EXPECT_EQ(bkiOptions().exportSwitch[0], 2);
    EXPECT_EQ(bkiOptions().exportSwitch[3], 1);
}

TEST_F(SxfOptions, AForeignOrShortRecordChangesNothing)
{
    const int64_t wrongTag[] = {word(20048, 3), word(1, 1), word(2, 2), word(1, 1)};
    const int64_t good[] = {word(20049, 3), word(1, 1), word(2, 2), word(1, 1)};
    struct Case {
        const int64_t* record;
        int32_t words;
    };
    const Case cases[] = {{wrongTag, 4}, {good, 3}, {good, 0}, {nullptr, 4}};
    for (const Case& c : cases) {
        azerr = 0;
        EXPECT_EQ(bkLoadSxfSettings(c.record, c.words), 2);
        EXPECT_EQ(azerr, 2);
        const auto& o = bkiOptions();
        EXPECT_EQ(o.importSwitch2 + o.applyBackground + o.exportSwitch[0] + o.exportSwitch[2] + o.exportSwitch[3], 0);
        EXPECT_EQ(o.exportSwitch[1], 1);
    }
}

TEST_F(SxfOptions, TheStartInstallsTheAccessorsAndTheLibraryResetClearsThem)
{
    kv::lateTable<SxfApi>().install(nullptr);
    kv::sxf::start();
    const SxfApi& api = kv::sxf::api();
    EXPECT_EQ(api.bkOptionSet(4, 1), 0);
    int32_t v = 0;
    EXPECT_EQ(api.bkOptionGet(4, &v), 0);
    EXPECT_EQ(v, 1);
    int64_t buffer[4] = {};
    int32_t written = 0;
    EXPECT_EQ(api.bkPutSxfSettings(buffer, 4, &written), 0);
    EXPECT_EQ(buffer[1], word(0, 1));
    kv::resetLibraries();
    EXPECT_EQ(bkOptionGet(4, &v), 0);
    EXPECT_EQ(v, 0);
    kv::lateTable<SxfApi>().install(nullptr);
}

}  // namespace
