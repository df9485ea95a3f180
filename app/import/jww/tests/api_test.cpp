// JwwApi before JWC, JWW and MPX import lands: every entry answers its neutral value, and the
// start routine installs nothing over it.
#include <gtest/gtest.h>

#include "jww/api.h"
#include "jww/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(JwwApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(JwwApi, 45, KV_JWW_API); }

TEST(JwwApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<JwwApi>().install(nullptr);
    kv::jww::start();
    EXPECT_EQ(kv::lateTable<JwwApi>().unbound().size(), kv::lateTable<JwwApi>().size());
}

}  // namespace
