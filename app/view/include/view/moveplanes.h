// Moving the work planes (and the view points of model views) of the view
// windows that show a coordinate system, when that system moves.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Every view window of the current drawing and kind whose coordinate system
// is `figure` gets its work plane, and in a model view its view point,
// carried by `frame` (12 doubles: origin, X, Y, Z) and is refreshed.
KV_EXPORT void awMoveWinPlanes(int32_t figure, const double* frame);

}  // extern "C"
