// The drawing-generation table: its entries are the subsystem's, and what the
// start leaves unbound answers its neutral value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "db/stream.h"
#include "drawgen/api.h"
#include "drawgen/shadows.h"
#include "drawgen/start.h"
#include "hlwaz/latebound.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"

namespace {

class DrawGenDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::lateTable<DrawGenApi>().install(nullptr);
        azerr = 0;
    }
    void TearDown() override
    {
        kv::lateTable<DrawGenApi>().install(nullptr);
        azerr = 0;
    }
    const DrawGenApi& api() { return kv::drawgen::api(); }
};

TEST_F(DrawGenDefaults, EveryEntryIsTheSubsystemsOnce)
{
    const kv::LateTable<DrawGenApi>& table = kv::lateTable<DrawGenApi>();
    EXPECT_EQ(table.subsystem(), 40);
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& e : table.unbound()) EXPECT_EQ(e.owner.subsystem(), 40) << e.name;
    const std::vector<std::string> names = kv::lateNames(table.unbound());
    for (const char* name :
         {"bzzhyo", "BZSHYO", "bzDrawingRoot", "bzCloseWorkKeyFiles", "b0DrawingKeyFile", "bhSettingsSave",
          "bhSettingsLoad", "bhGetShadowOffset", "bhSetShadowOffset", "bhArcMoveEnd"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
}

TEST_F(DrawGenDefaults, TheStartBindsEveryEntry)
{
    kv::drawgen::start();
    const std::vector<std::string> names = kv::lateNames(kv::lateTable<DrawGenApi>().unbound());
    EXPECT_TRUE(names.empty()) << names.front();
    // The offset the rendering panel reads is the shadow pass's own.
    api().bhSetShadowOffset(2.5);
    double offset = 0;
    bhShadowOffsetGet(&offset);
    EXPECT_EQ(offset, 2.5);
    // A 2D half circle whose end moves up its diameter's side stays a half circle of radius 10.
    double arc[9] = {kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Arc), 8), -10, 0, 10, 0, 0, 0, -10, 0.01};
    const double to[2] = {-10, 20};
    ASSERT_EQ(api().bhArcMoveEnd(2, arc, to), 0);
    EXPECT_NEAR(arc[5], -10, 1e-9);
    EXPECT_NEAR(arc[6], 10, 1e-9);
    EXPECT_NEAR(std::fabs(arc[7]), 10, 1e-9);
}

TEST_F(DrawGenDefaults, NeutralAnswersWriteWhatTheCallersReadBack)
{
    int32_t event = 7, pick = 8;
    EXPECT_EQ(api().bzzhyo(&event, &pick), 0);
    EXPECT_EQ(api().BZSHYO(&event, &pick), 0);
    EXPECT_EQ(api().bzDrawingRoot(), 0);
    int32_t keyFile = 5, database = 6;
    EXPECT_EQ(api().b0DrawingKeyFile(&keyFile, &database), 1);
    EXPECT_EQ(keyFile, 0);
    EXPECT_EQ(database, 0);
    EXPECT_EQ(api().b0DrawingKeyFile(nullptr, nullptr), 1) << "either out-parameter may be left out";
    int64_t record[4] = {};
    int32_t written = 9;
    EXPECT_EQ(api().bhSettingsSave(record, 4, &written), 0);
    EXPECT_EQ(written, 0);
    // The arc end move had no default; a caller now gets a failure, the arc untouched.
    double arc[3] = {1, 2, 3};
    const double to[3] = {4, 5, 6};
    EXPECT_EQ(api().bhArcMoveEnd(2, arc, to), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(arc[0], 1);
}

TEST_F(DrawGenDefaults, TheShadowOffsetIsKeptUntilAFreshStart)
{
    EXPECT_EQ(api().bhGetShadowOffset(), 5.0);
    api().bhSetShadowOffset(2.5);
    EXPECT_EQ(api().bhGetShadowOffset(), 2.5);
    kv::resetLibraries();
    EXPECT_EQ(api().bhGetShadowOffset(), 5.0);
}

}  // namespace
