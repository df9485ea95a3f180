// DxfApi before DXF import lands: every entry answers its neutral value, and the
// start routine installs nothing over it.
#include <gtest/gtest.h>

#include "dxf/api.h"
#include "dxf/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(DxfApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(DxfApi, 44, KV_DXF_API); }

TEST(DxfApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<DxfApi>().install(nullptr);
    kv::dxf::start();
    EXPECT_EQ(kv::lateTable<DxfApi>().unbound().size(), kv::lateTable<DxfApi>().size());
}

}  // namespace
