// ScheduleApi before the construction schedule lands: every entry answers
// its neutral value, and the start routine installs nothing over it.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "schedule/api.h"
#include "schedule/start.h"

namespace {

TEST(ScheduleApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(ScheduleApi, 36, KV_SCHEDULE_API); }

TEST(ScheduleApi, TheStartLeavesEveryEntryOnItsDefault)
{
    kv::lateTable<ScheduleApi>().install(nullptr);
    kv::schedule::start();
    EXPECT_EQ(kv::lateTable<ScheduleApi>().unbound().size(), kv::lateTable<ScheduleApi>().size());
}

}  // namespace
