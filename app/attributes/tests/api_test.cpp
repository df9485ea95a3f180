// AttributesApi: every entry answers its neutral value until the start routine
// installs the built routines over it.
#include <gtest/gtest.h>

#include "attributes/api.h"
#include "attributes/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(AttributesApi, EveryEntryIsNeutralAndListedAsUnbound)
{
    KVTEST_EXPECT_NEUTRAL(AttributesApi, 43, KV_ATTRIBUTES_API);
}

TEST(AttributesApi, TheStartBindsTheCatalogueAndValueEntries)
{
    kv::lateTable<AttributesApi>().install(nullptr);
    kv::attributes::start();
    // The catalogue, cache, conversion and value entries; the display,
    // memo and list entries wait.
    EXPECT_EQ(kv::lateTable<AttributesApi>().unbound().size(), kv::lateTable<AttributesApi>().size() - 14);
    kv::lateTable<AttributesApi>().install(nullptr);
}

}  // namespace
