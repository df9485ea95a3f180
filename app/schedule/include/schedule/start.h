// The start routine of construction schedule and animation (subsystem 36).
#pragma once

namespace kv::schedule {

// Installs the subsystem's routines into ScheduleApi.
void start();

}  // namespace kv::schedule
