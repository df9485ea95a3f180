// The start of dimension editing binds every editor of its table; before it,
// each editor leaves the transform mode waiting as for an element without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dimedit/api.h"
#include "dimedit/editors.h"
#include "dimedit/start.h"
#include "hlwaz/latebound.h"

namespace {

TEST(DimEditStart, BindsEveryEditor)
{
    kv::dimedit::start();
    EXPECT_EQ(kv::dimedit::api().bqh140, &bqh140);
    EXPECT_EQ(kv::dimedit::api().bqh141, &bqh141);
    EXPECT_EQ(kv::dimedit::api().bqh142, &bqh142);
    EXPECT_EQ(kv::dimedit::api().bqh149, &bqh149);
    EXPECT_TRUE(kv::lateTable<DimEditApi>().unbound().empty());
}

class DimEditDefaults : public ::testing::Test {
protected:
    void SetUp() override { kv::lateTable<DimEditApi>().install(nullptr); }
    void TearDown() override { kv::lateTable<DimEditApi>().install(nullptr); }
};

TEST_F(DimEditDefaults, EveryEditorWaitsAndLeavesTheRecordAlone)
{
    const kv::LateTable<DimEditApi>& table = kv::lateTable<DimEditApi>();
    EXPECT_EQ(table.subsystem(), 39);
    for (const kv::LateEntry& e : table.unbound()) EXPECT_EQ(e.owner.subsystem(), 39) << e.name;
    // A row added to the table must be added here too.
    EXPECT_EQ(kv::lateNames(table.unbound()), (std::vector<std::string>{"bqh140", "bqh141", "bqh142", "bqh149"}));
    const DimEditApi& api = kv::dimedit::api();
    for (auto editor : {api.bqh140, api.bqh141, api.bqh142, api.bqh149}) {
        double stream[4] = {1, 2, 3, 4}, point[3] = {5, 6, 7};
        int32_t length = 4, source = -1, event = 1, picked = 9;
        EXPECT_EQ(editor(stream, 4, &length, 1, 3, &source, &event, point, &picked), 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(source, 0);
        EXPECT_EQ(length, 4);
        EXPECT_EQ(picked, 9);
        EXPECT_EQ(stream[1], 2);
        EXPECT_EQ(point[2], 7);
    }
}

}  // namespace
