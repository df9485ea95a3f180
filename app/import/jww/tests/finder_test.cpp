// The free-prefix finders on scratch drawings made through the layer
// routines, with a parts table double that knows a few classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "jww/frame.h"
#include "kvtest/layerfixture.h"
#include "kvtest/worklevels.h"
#include "parts/api.h"

namespace {

// Classes the double knows: (slot, name).
std::vector<std::pair<int32_t, std::string>> gClasses;
// The slot the parts double treats as current. abFindClass matches on it, so the slot a finder
// picks decides which class names it sees, and the value left here afterwards shows which slot it
// picked.
int32_t gSlot = 1;

class JwwFinders : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        gClasses.clear();
        gSlot = 1;
        // A copy of the table is changed, so entries not replaced below keep what kv::parts::api()
        // gave.
        PartsApi api = kv::parts::api();
        api.abSetDbSlot = [](int32_t slot) { gSlot = slot; };
        api.abGetDbSlot = [] { return gSlot; };
        // Found or not is told through id (7 or 0), while the return value stays 0 in both cases.
        // The whole name must match: a class JWW12 does not answer a search for JWW1.
        api.abFindClass = [](const char* name, int32_t length, int32_t* id) {
            *id = 0;
            for (const auto& [slot, c] : gClasses)
                if (slot == gSlot && c == std::string(name, static_cast<size_t>(length))) *id = 7;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&api);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    // ASSERT_EQ needs a void function and leaves just this helper on failure; the calling test
    // runs on.
    static void groups(std::initializer_list<const char*> names)
    {
        const double values[2] = {3000, 0};
        for (const char* n : names) {
            int32_t id = 0;
            ASSERT_EQ(b0NewGroup(3, 0, n, -1, values, &id), 0) << n;
        }
    }
    static void sheetLayers(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            int32_t id = 0;
            ASSERT_EQ(b0NewLayer(1, 0, n, -1, &id), 0) << n;
        }
    }
};

// Numbers 1 and 2 are taken and B counts for nothing, so 3 is the first free one. With no import
// target set the number goes to the model prefix and the sheet prefix stays empty.
TEST_F(JwwFinders, JwcModelGroupNumbers)
{
    groups({"JWC1_0", "JWC2_0", "B"});
    ASSERT_EQ(bjclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjJwc), "JWC3_");
    EXPECT_STREQ(bjSheetPrefix(kBjJwc), "");
}

// JWC7 has no underscore after its number, and JWC99_A leaves the low numbers free: the finder
// takes the lowest free number, not the one after the highest.
TEST_F(JwwFinders, JwcNamesThatBlockNoNumber)
{
    groups({"JWC7", "JWC99_A", "B"});
    ASSERT_EQ(bjclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjJwc), "JWC1_");
}

TEST_F(JwwFinders, SheetPrefixes)
{
    sheetLayers({"ST1_A"});
    // Target 1 sends the number to the sheet prefix; for JWC the model prefix is then empty.
    for (int32_t i = 0; i < kBjImporters; ++i) bjSetImportTarget(i, 1);
    ASSERT_EQ(bjclr1(), 0);
    EXPECT_STREQ(bjSheetPrefix(kBjJwc), "ST2_");
    EXPECT_STREQ(bjModelPrefix(kBjJwc), "");
    sheetLayers({"ST10"});
    // ST1_ is no prefix of ST10, ST1 is.
    ASSERT_EQ(bjclr1(), 0);
    EXPECT_STREQ(bjSheetPrefix(kBjJwc), "ST2_");
    ASSERT_EQ(bjmclr1(), 0);
    // This prefix has no underscore, so ST1_A takes number 1 here too. The model prefix is still
    // filled and carries the same number.
    EXPECT_STREQ(bjSheetPrefix(kBjMpx), "ST2");
    EXPECT_STREQ(bjModelPrefix(kBjMpx), "STMPX2");
    *blGdsClass() = 99;
    ASSERT_EQ(blclr1(), 0);
    EXPECT_STREQ(bjSheetPrefix(kBjGds), "ST2");
    EXPECT_STREQ(bjModelPrefix(kBjGds), "STGDS2");
    EXPECT_EQ(*blGdsClass(), 0);
    // The JWW sheet import tests in slot 4 and leaves it current.
    gClasses = {{4, "JWW1"}, {1, "JWW2"}};
    // Number 1 is taken twice, by layer ST1_A and by class JWW1 in slot 4. JWW2 sits in slot 1 and
    // so does not block number 2.
    ASSERT_EQ(bjwclr1(), 0);
    EXPECT_EQ(gSlot, 4);
    EXPECT_STREQ(bjModelPrefix(kBjJww), "JWW2");
    EXPECT_STREQ(bjSheetPrefix(kBjJww), "ST2_");
}

TEST_F(JwwFinders, ModelNamesAndClasses)
{
    groups({"JWW12", "PLY1", "MPX1X"});
    ASSERT_EQ(bjwclr1(), 0);
    EXPECT_EQ(gSlot, 1);
    EXPECT_STREQ(bjModelPrefix(kBjJww), "JWW2");  // JWW12 begins with JWW1
    ASSERT_EQ(blpclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjPly), "PLY2");
    ASSERT_EQ(bjmclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjMpx), "MPX1");  // a group named exactly MPX1 only
    // Group JWW12 blocks 1 and the slot 1 classes block 2 and 3. JWW4 lies in slot 4, which a
    // model import does not ask, so 4 is free.
    gClasses = {{1, "JWW2"}, {1, "JWW3"}, {1, "MPX1"}, {4, "JWW4"}};
    ASSERT_EQ(bjwclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjJww), "JWW4");
    ASSERT_EQ(bjmclr1(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjMpx), "MPX2");
}

TEST_F(JwwFinders, LongLayerListsAreReadWhole)
{
    // One layer 25000 times in the sheet's list, written straight into the
    // list record (the layer maker would take far longer): the finder must
    // see past two batches.
    int32_t filler = 0;
    ASSERT_EQ(b0NewLayer(1, 0, "STX", -1, &filler), 0);
    LayerGroupBlock* sheet = b0KindBlock(1);
    for (int32_t i = 0; i < 25000; ++i) {
        // List positions count from 1, so the new entry goes to layerCount + 1 and the count is
        // raised once the write has succeeded.
        ASSERT_EQ(m_a4pd(sheet->layerList, sheet->layerCount + 1, filler), 0);
        ++sheet->layerCount;
    }
    sheetLayers({"ST1_Z"});
    bjSetImportTarget(kBjJwc, 1);
    ASSERT_EQ(bjclr1(), 0);
    EXPECT_STREQ(bjSheetPrefix(kBjJwc), "ST2_");
}

TEST_F(JwwFinders, NoFreeNumberEndsTheSearch)
{
    PartsApi api = kv::parts::api();
    // The comma expression stores 7 in id and then returns 0, so whatever name is asked for exists
    // and no number can be free.
    api.abFindClass = [](const char*, int32_t, int32_t* id) { return *id = 7, int32_t{0}; };
    kv::lateTable<PartsApi>().install(&api);
    EXPECT_EQ(bjwclr1(), 14);
    EXPECT_EQ(bjmclr1(), 14);
    EXPECT_EQ(blpclr1(), 14);
    EXPECT_STREQ(bjModelPrefix(kBjJww), "");
}

TEST_F(JwwFinders, RefusedWorkBufferFails)
{
    // With sheets as target the finders have layer lists to read, for which they need the work
    // buffer that ExhaustedWords denies them. The result is 14, the same as when no number is
    // free.
    bjSetImportTarget(kBjJwc, 1);
    bjSetImportTarget(kBjMpx, 1);
    kvtest::ExhaustedWords full;
    EXPECT_EQ(bjclr1(), 14);
    EXPECT_EQ(bjmclr1(), 14);
}

}  // namespace
