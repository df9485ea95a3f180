// ScheduleApi: an unbound entry answers its neutral value, and the start
// routine binds the entries the subsystem provides.
#include <gtest/gtest.h>

#include <algorithm>

#include "attributes/api.h"
#include "kvtest/providerapi.h"
#include "schedule/api.h"
#include "schedule/start.h"

namespace {

// Checks which entries of a late-bound function table answer before and after the start routine
// has run. The tests that call the start routine install a null table at their end, so that the
// bindings do not reach the next test. The last one also installs a stub attributes table, through
// which it counts redraws.
TEST(ScheduleApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(ScheduleApi, 36, KV_SCHEDULE_API); }

TEST(ScheduleApi, TheStartBindsItsOwnEntries)
{
    kv::lateTable<ScheduleApi>().install(nullptr);
    kv::schedule::start();
    const auto unbound = kv::lateTable<ScheduleApi>().unbound();
    // The start must bind 26 entries, one more than the list below names, so a new binding changes
    // this number too.
    EXPECT_EQ(unbound.size() + 26, kv::lateTable<ScheduleApi>().size());
    for (const char* built :
         {"CKMAIN",          "ckScheduleSetup", "ckScheduleSave", "ckResetSchedule",  "scheduleDateChanged",
          "ckOpenWindow",    "ckCloseWindow",   "ckRefresh",      "redockSchedule",   "bxCellComboChoice",
          "bxCellDropList",  "ckhopn",          "scheduleFrame",  "ckwdsp",           "ckDeleteGuard",
          "ckMoveGuard",     "ckStripCopies",   "ckHasTask",      "ckEditHook",       "ckGetGuideLine",
          "ckReadGuideLine", "lightTaskGet",    "lightTaskPut",   "ckGetLightOption", "ckPutLightOption"})
        EXPECT_TRUE(std::none_of(unbound.begin(), unbound.end(), [&](const auto& e) { return e.name == built; }))
            << built;
    kv::lateTable<ScheduleApi>().install(nullptr);
}

// The stub lambdas capture nothing, so they answer and count through these two globals.
int gRedrawn = 0;
int32_t gFollows = 0;

TEST(ScheduleApi, ADateChangeRebuildsTheAttributeDisplaysOnlyWhenTheyFollowIt)
{
    AttributesApi attributes{};
    attributes.arFollowsScheduleDate = [] { return gFollows; };
    attributes.arxrds = [] {
        ++gRedrawn;
        return int32_t{0};
    };
    kv::lateTable<AttributesApi>().install(&attributes);
    kv::schedule::start();
    for (const int32_t follows : {0, 1}) {
        gFollows = follows;
        gRedrawn = 0;
        // With gFollows at 0 no redraw may be counted, with 1 exactly one; the counter is reset
        // each round.
        kv::schedule::api().scheduleDateChanged();
        EXPECT_EQ(gRedrawn, follows);
    }
    kv::lateTable<ScheduleApi>().install(nullptr);
    kv::lateTable<AttributesApi>().install(nullptr);
}

}  // namespace
