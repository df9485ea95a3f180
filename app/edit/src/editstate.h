// The edit commands' process-wide state, in one place so that the library's
// reset puts all of it back.
#pragma once
#include <cstdint>

namespace kv::edit {

struct EditState {
    int32_t redrawSuspend = 0;
    int32_t deleteHookSwitch = 1;
    int32_t refMaint = 1;           // figure-reference upkeep switch
    int32_t cen2Index = 0;          // cached program index of "B0CEN2"
    int32_t newWinScope = 1;        // 1 all model cells, 2 none, other the current cell
    int32_t layerDispScope = 1;     // bit 0: "ALL"
    // Counters the tests read: table redraws and cell refreshes that ran.
    int32_t deferredRedraws = 0;
    int32_t cellRefreshes = 0;
};

EditState& state();

// Reports a catalogue message under the routine name (the message box, or
// the sink the tests install).
void report(const char* routine, int32_t number, int32_t value);

}  // namespace kv::edit
