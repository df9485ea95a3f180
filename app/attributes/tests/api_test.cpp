// AttributesApi before attributes and memos lands: every entry answers its neutral value, and
// the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "attributes/api.h"
#include "attributes/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(AttributesApi, EveryEntryIsNeutralAndListedAsUnbound)
{
    KVTEST_EXPECT_NEUTRAL(AttributesApi, 43, KV_ATTRIBUTES_API);
}

TEST(AttributesApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<AttributesApi>().install(nullptr);
    kv::attributes::start();
    EXPECT_EQ(kv::lateTable<AttributesApi>().unbound().size(), kv::lateTable<AttributesApi>().size());
}

}  // namespace
