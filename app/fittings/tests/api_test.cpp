// FittingsApi: every entry has a neutral value, and the start routine installs the part
// program run over its own.
#include <gtest/gtest.h>

#include "fittings/api.h"
#include "fittings/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(FittingsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(FittingsApi, 34, KV_FITTINGS_API); }

TEST(FittingsApi, TheStartBindsThePartProgramRunOnly)
{
    kv::lateTable<FittingsApi>().install(nullptr);
    kv::fittings::start();
    const auto unbound = kv::lateTable<FittingsApi>().unbound();
    EXPECT_EQ(unbound.size(), kv::lateTable<FittingsApi>().size() - 1);
    for (const auto& e : unbound) EXPECT_NE(e.name, "runPartProgram");
    kv::lateTable<FittingsApi>().install(nullptr);
}

}  // namespace
