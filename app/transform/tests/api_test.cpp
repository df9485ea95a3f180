// TransformApi: every entry answers its neutral value until bound, and the
// start installs the element list, the structure table view, the removal
// of the highlights, the closing of the entry panel and the mode's two
// entries. The dimension editors the mode calls wait on their defaults.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "transform/api.h"
#include "transform/classwalk.h"
#include "dimedit/api.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/start.h"
#include "transform/state.h"

namespace {

TEST(TransformApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(TransformApi, 32, KV_TRANSFORM_API); }

TEST(TransformApi, TheStartInstallsTheWalkAndTheView)
{
    kv::lateTable<TransformApi>().install(nullptr);
    kv::transform::start();
    EXPECT_EQ(kv::transform::api().bqStructList, &bqClassWalk);
    EXPECT_EQ(kv::transform::api().bqStructureTable, &bqStructureTableView);
    EXPECT_EQ(kv::transform::api().bqyodl, &bqyodl);
    EXPECT_EQ(kv::transform::api().bqCloseEntryPanel, &bqCloseEntryPanel);
    EXPECT_EQ(kv::transform::api().bqedit, &bqedit);
    EXPECT_EQ(kv::transform::api().bqeditD, &bqeditMask);
    EXPECT_EQ(kv::lateTable<TransformApi>().unbound().size(), kv::lateTable<TransformApi>().size() - 6);
    kv::lateTable<TransformApi>().install(nullptr);
}

// With dimension editing unbound its editors leave the entry chosen and the
// mode waiting: event -1, source 0, result 0.
TEST(DimEditApi, EveryEntryIsNeutralAndLeavesTheModeWaiting)
{
    EXPECT_EQ(kv::lateTable<DimEditApi>().unbound().size(), kv::lateTable<DimEditApi>().size());
    for (auto editor :
         {kv::dimedit::api().bqh140, kv::dimedit::api().bqh141, kv::dimedit::api().bqh142, kv::dimedit::api().bqh149}) {
        int32_t length = 3, source = -1, event = 1, picked = 5;
        double stream[3] = {}, point[3] = {};
        EXPECT_EQ(editor(stream, 3, &length, 0, 1, &source, &event, point, &picked), 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(source, 0);
    }
}

}  // namespace
