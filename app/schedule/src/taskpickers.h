// What the task dialogs (201, 196) share: the start and end pickers of pane
// 11 (fields 1 and 2 the start's date and time, 3 and 4 the end's) and
// their place beside the schedule window.
#pragma once
#include <cstdint>

namespace kv::schedule {

// The pickers of window show the task's data words 1 and 2; nothing without
// a data record of two words.
void showTaskTimes(int32_t window, int32_t task);
// The start (k 0) or end (k 1) the pickers hold, in the reference unit.
int32_t pickedTaskTime(int32_t window, int32_t k);
// Moves window beside the schedule window, within the screen.
void placeBesideSchedule(int32_t window);

}  // namespace kv::schedule
