// TransformApi before element transform editor lands: every entry answers its neutral value, and
// the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "transform/api.h"
#include "transform/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(TransformApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(TransformApi, 32, KV_TRANSFORM_API); }

TEST(TransformApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<TransformApi>().install(nullptr);
    kv::transform::start();
    EXPECT_EQ(kv::lateTable<TransformApi>().unbound().size(), kv::lateTable<TransformApi>().size());
}

}  // namespace
