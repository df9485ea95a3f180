// What construction schedule and animation (subsystem 36) offers its callers. No caller reaches
// it yet, so it has no table: ScheduleApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
