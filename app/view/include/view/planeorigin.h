// The work-plane origin and pitch panel (sub-window 82, tool 236): the
// common plane's origin typed or picked, the grid pitch of every model
// window, and the current window's plane put back to its kind's plane;
// and the default grid range and pitch of each view function.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The default grid range (smallest X, smallest Y, largest X, largest Y) and
// pitch of each view function, by function - 1 (-24000 .. 24000, 2000).
KV_EXPORT extern double awClassGridRange[32][4];
KV_EXPORT extern double awClassGridPitch[32];

// The panel for the current view window, with the point input's window and
// event. 0 (also when there is no current model window); 1 (azerr 1) the
// panel could not be opened or shown; 2 (azerr 2) the point input failed.
KV_EXPORT int32_t bwjspr(int32_t* window, int32_t* event);

// What the panel's OK does for window w: origin (3 doubles in the work
// frame; null unchanged) becomes the common plane's origin with w's axes,
// and a pitch above 0 the pitch of every window and of the model view
// functions; the windows concerned rebuild their grids and axes.
KV_EXPORT void awApplyPlaneOrigin(int32_t w, const double* origin, double pitch);
// What the panel's reset does: w's own plane of its kind again from its
// base frame, turned to the eye.
KV_EXPORT void awResetPlaneOfKind(int32_t w);

}  // extern "C"
