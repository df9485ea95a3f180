// The schedule module's state in one place, reset with the library.
#pragma once
#include <cstdint>

#include "schedule/chart.h"
#include "schedule/taskops.h"

namespace kv::schedule {

struct ModuleState {
    int32_t databaseId = 0, root = 0;  // the database the root was looked up for
    int32_t schedule = 0;
    int32_t viewFlag = 0;    // a view window was open at set-up
    int32_t recordMode = 0;  // the play bar records
    int32_t program = 0;     // "CKMAIN" in the program store
    ckViewState view;
    ckSelectionState selection;
    ckPendingFiguresState pending;
    ckLineDrawer lineDrawer = nullptr;
};

ModuleState& state();
void resetState();

}  // namespace kv::schedule
