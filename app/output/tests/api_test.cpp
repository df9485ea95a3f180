// OutputApi before print, PDF, video and image output lands: every entry
// answers its neutral value, and the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "output/api.h"
#include "output/start.h"

namespace {

TEST(OutputApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(OutputApi, 41, KV_OUTPUT_API); }

TEST(OutputApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<OutputApi>().install(nullptr);
    kv::output::start();
    EXPECT_EQ(kv::lateTable<OutputApi>().unbound().size(), kv::lateTable<OutputApi>().size());
}

}  // namespace
