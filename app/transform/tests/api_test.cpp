// TransformApi: every entry answers its neutral value until bound, and the
// start installs the element list, the structure table view and the
// removal of the highlights, the
// editors themselves staying on their defaults.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "transform/api.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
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
    EXPECT_EQ(kv::lateTable<TransformApi>().unbound().size(), kv::lateTable<TransformApi>().size() - 4);
    kv::lateTable<TransformApi>().install(nullptr);
}

}  // namespace
