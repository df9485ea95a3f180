// The start of the construction schedule and animation: installs the
// routines the subsystem has built into ScheduleApi (include/schedule/api.h).
#include "schedule/start.h"

#include "attributes/api.h"
#include "hlwaz/latebound.h"
#include "schedule/api.h"
#include "schedule/ckcomd.h"
#include "schedule/ckmain.h"
#include "schedule/records.h"

namespace kv::schedule {

namespace {

// The attribute displays that follow the schedule date are rebuilt.
void dateChanged()
{
    const AttributesApi& attributes = kv::attributes::api();
    if (attributes.arFollowsScheduleDate() != 0) attributes.arxrds();
}

}  // namespace

void start()
{
    ScheduleApi api = kv::schedule::api();
    KV_BIND(api, CKMAIN, CKMAIN);
    KV_BIND(api, ckScheduleSetup, ckOpenSchedule);
    KV_BIND(api, ckScheduleSave, ckSaveSettings);
    KV_BIND(api, ckResetSchedule, ckCloseSchedule);
    KV_BIND(api, scheduleDateChanged, dateChanged);
    KV_BIND(api, ckOpenWindow, ckOpenWindow);
    KV_BIND(api, ckCloseWindow, [] { ckCloseWindow(); });
    KV_BIND(api, ckRefresh, ckRefresh);
    KV_BIND(api, redockSchedule, ckRedockWindow);
    ::kv::lateTable<ScheduleApi>().install(&api);
}

}  // namespace kv::schedule
