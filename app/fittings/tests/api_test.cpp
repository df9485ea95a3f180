// FittingsApi: every entry has a neutral value, and the start routine installs the
// subsystem's routines over them.
#include <gtest/gtest.h>

#include "fittings/api.h"
#include "fittings/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(FittingsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(FittingsApi, 34, KV_FITTINGS_API); }

TEST(FittingsApi, TheStartBindsEveryBuiltRoutine)
{
    kv::lateTable<FittingsApi>().install(nullptr);
    kv::fittings::start();
    EXPECT_TRUE(kv::lateTable<FittingsApi>().unbound().empty());
    kv::lateTable<FittingsApi>().install(nullptr);
}

}  // namespace
