// PartsApi: every entry's neutral value, and what the start routine binds.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "parts/api.h"
#include "parts/start.h"

namespace {

TEST(PartsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(PartsApi, 33, KV_PARTS_API); }

TEST(PartsApi, TheStartBindsTheSlotsAndTheNameIndex)
{
    kv::lateTable<PartsApi>().install(nullptr);
    kv::parts::start();
    const auto unbound = kv::lateTable<PartsApi>().unbound();
    EXPECT_EQ(unbound.size(), kv::lateTable<PartsApi>().size() - 26);
    for (const auto& e : unbound) EXPECT_NE(e.name, "abSelectDbSlot");
    kv::lateTable<PartsApi>().install(nullptr);
}

}  // namespace
