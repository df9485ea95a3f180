// FittingsApi before parametric fittings lands: every entry answers its neutral value, and
// the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "fittings/api.h"
#include "fittings/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(FittingsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(FittingsApi, 34, KV_FITTINGS_API); }

TEST(FittingsApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<FittingsApi>().install(nullptr);
    kv::fittings::start();
    EXPECT_EQ(kv::lateTable<FittingsApi>().unbound().size(), kv::lateTable<FittingsApi>().size());
}

}  // namespace
