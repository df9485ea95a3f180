// Display memory limits, the fitting switch record and the cell-pool lists.
#include <gtest/gtest.h>

#include <vector>

#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/memlimits.h"

namespace display_memlimits_test {

TEST(MemLimits, DoubleOnlyAboveThreeBillionBytes)
{
    kvview::keySetResetAll();
    int32_t cells = 0, sets = 0;
    aoKeySetLimitsGet(&cells, &sets);
    ASSERT_EQ(aoKeySetLimits(512000, 12800), 0);
    aoMemLimitsFor(3000000000ULL);
    aoKeySetLimitsGet(&cells, &sets);
    EXPECT_EQ(cells, 512000);
    EXPECT_EQ(sets, 12800);
    aoMemLimitsFor(3000000001ULL);
    aoKeySetLimitsGet(&cells, &sets);
    EXPECT_EQ(cells, 1024000);
    EXPECT_EQ(sets, 25600);
    // Once reserved, the limits no longer move.
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    EXPECT_EQ(aoKeySetLimits(1, 1), 1);
    kvview::keySetResetAll();
    aoKeySetLimits(512000, 12800);
}

TEST(FitSwitch, SaveAndRestoreTakeTheLastRecord)
{
    fitHidePlanIn3D = 7;
    int32_t rec[4] = {-1, -1, -1, -1}, count = 0;
    azerr = 0;
    EXPECT_EQ(aoFitSwitchSave(rec, 1, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(rec[0], -1);
    ASSERT_EQ(aoFitSwitchSave(rec, 2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(rec, rec + 4), (std::vector<int32_t>{20022, 1, 7, 0}));

    // 20016 with two words, then two 20022 records: the second wins.
    const int32_t recs[] = {20016, 2, 5, 5, 5, 5, 20022, 1, 3, 0, 20022, 1, 4, 0};
    aoFitSwitchRestore(recs, 7);
    EXPECT_EQ(fitHidePlanIn3D, 4);
    // A record whose count runs past the end stops the walk.
    const int32_t broken[] = {20022, 1, 9, 0, 20022, 99, 1, 0};
    aoFitSwitchRestore(broken, 4);
    EXPECT_EQ(fitHidePlanIn3D, 9);
    fitHidePlanIn3D = 0;
}

TEST(ChainLists, GrowOnDemandAndRefuseAtTheLimitWithoutWriting)
{
    kvview::keySetResetAll();
    int32_t list = 0;
    ASSERT_EQ(albga(&list), 0);
    EXPECT_GT(list, 0);
    std::vector<int32_t> words(5000);
    for (int32_t i = 0; i < 5000; ++i) words[std::size_t(i)] = i * 7;
    ASSERT_EQ(alChainPut(list, 1, 5000, words.data()), 0);
    int32_t *desc = nullptr, *area = nullptr;
    kvview::keySetPool(&desc, &area);
    std::vector<int32_t> back(5000);
    int32_t got = 0;
    m_a0getn(desc, area, list, 1, 5000, back.data(), &got);
    EXPECT_EQ(got, 5000);
    EXPECT_EQ(back, words);

    // Exhaust the pool, then neither a new list nor a longer write succeeds.
    int32_t l = 0;
    while (albga(&l) == 0) {
    }
    EXPECT_EQ(azerr, 1);
    int32_t cells = 0, sets = 0;
    aoKeySetLimitsGet(&cells, &sets);
    EXPECT_EQ(kvview::keySetStats().cellsCommitted, cells);
    azerr = 0;
    const std::vector<int32_t> more(100, 1);
    EXPECT_EQ(alChainPut(list, 4990, 100, more.data()), 1);
    m_a0getn(desc, area, list, 1, 5000, back.data(), &got);
    EXPECT_EQ(back, words);   // nothing written
    kvview::keySetResetAll();
}

}  // namespace display_memlimits_test
