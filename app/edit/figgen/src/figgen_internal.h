// What the figure command line's sources share.
#pragma once
#include <stdint.h>
#include "figgen/services.h"

namespace kv::figgen {
// The default of every generator slot: refused as an unknown number.
int32_t refusedGenerator(const ApGenCall* call);
// The grid planes' settings per kind back to their start.
void gridPlaneReset();
// The input programs' indexes forgotten (found again by name).
void inputProgramsReset();
// The distance texts' template back to "【%.2f】".
void distanceTemplateReset();
// The drawing scale of the current window that lengths are shown and typed at.
double paramDrawingScale();
// The values of window 290's rows drawn again.
void paramValuesShow();
// Window 290 brought to the current list (closed when empty).
void paramPanelFollowList();
// Keys taken off the list without touching the window.
int32_t paramListRemove(const int32_t* keys, int32_t count);
// The next elements (at most max, *n of them) of window's drawn display
// boxes that meet box's x and y range, resuming at *cursor (0 starts; not 0
// on return while more may follow); 0.
int32_t boxScan(int32_t window, const double* box, int32_t* keys, int32_t max, int32_t* n, int32_t* cursor);
}  // namespace kv::figgen
