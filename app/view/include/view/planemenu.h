// The work-plane panel of a view window's icon (sub-window 83): the XY, YZ,
// ZX or common plane, the grid span 1/1 to 1/4 and the grid range dialog
// (sub-window 80); the plane cycling of command 105 and the grid span of
// command 111.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The panel for window *w with the input loop's source, event and point.
// 0; 2 (azerr 2) the panel could not be placed or a plane switch failed; 3
// it could not be opened or shown; 4 a press fell on another sub-window
// (*event -1). An event of another sub-window is left in *w, *event, point.
KV_EXPORT int32_t awWorkPlaneMenu(int32_t* w, int32_t* event, double* point);
// Cycles window w's plane XY -> YZ -> ZX -> XY; a window following the
// common plane stays on it. Message 61 for a window that is no 3D model view.
KV_EXPORT void bwnzch(int32_t w);
// Grid span divisor span (1..4) of w (scope 1), or of the window scope's
// windows (scope 0): the span shown again hides the grid.
KV_EXPORT void awSetGridSpan(int32_t scope, int32_t w, int32_t span);
// The grid range dialog for *w at screen position (x + 61, y - 82). 0 closed
// (*event -1 after a change); 1 input ended (999); 2 an event of another
// sub-window (left in *w, *event); 3 the dialog could not be placed, opened
// or shown.
KV_EXPORT int32_t bweri(int32_t x, int32_t y, int32_t* w, int32_t* event);

// The range rounded to the pitch: the smallest values (range[0], range[1])
// up and the largest (range[2], range[3]) down to whole multiples. The
// pitch must be above 0.
KV_EXPORT void awRoundGridRange(double* range, double pitch);

}  // extern "C"

extern "C" {

// The five texts of the grid range dialog (smallest X, smallest Y, largest
// X, largest Y, pitch) read, divided by the drawing-scale factor k and
// rounded: values gets what was read (rounded once the pitch is good). 0;
// 4002 a text that is not a number, 4016 a pitch not above 0 or an empty
// range; *field is then the dialog field (2..6) to focus.
KV_EXPORT int32_t awGridRangeRead(const char* const* texts, const int32_t* lengths, double k, double* values,
                                  int32_t* field);

}  // extern "C"
