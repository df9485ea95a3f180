// The table of the construction schedule and animation: its neutral defaults and its registration.
#include "schedule/api.h"

KV_PROVIDER_API_DEFINE(ScheduleApi, 36, KV_SCHEDULE_API);
