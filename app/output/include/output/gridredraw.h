// A view window's grid displays built again from the grid switch and its
// subdivision, and a plan window's eye kept at its height above the work
// plane while the camera walks.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Window n's grids: nothing for a sheet sub-view or a drawing window; the
// grid switch off takes the fine and main grids off the screen and empties
// their slots; on, the fine grid (subdivision other than 1) and the main
// grid are built and shown in slots 0 and 1. Then the views on its sheets
// are shown again. 0, or the last display's failure (also in azerr).
KV_EXPORT int32_t awGridRedraw(int32_t n);
// Plan window n's eye set to point (3 doubles, work frame) z plus its eye
// height and the window redrawn, once, when the eye was elsewhere; other
// windows are left alone.
KV_EXPORT void awKeepEyeHeight(int32_t n, const double* point);

}  // extern "C"
