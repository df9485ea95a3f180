// PartsApi before the parts library lands: every entry answers its neutral
// value, and the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "parts/api.h"
#include "parts/start.h"

namespace {

TEST(PartsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(PartsApi, 33, KV_PARTS_API); }

TEST(PartsApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<PartsApi>().install(nullptr);
    kv::parts::start();
    EXPECT_EQ(kv::lateTable<PartsApi>().unbound().size(), kv::lateTable<PartsApi>().size());
}

}  // namespace
