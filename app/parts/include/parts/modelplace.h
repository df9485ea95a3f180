// Placements of a part in the model made by importers.
#pragma once

#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// A new figure holding the part's placement element (code 100: the part,
// then the 15 values of the frame: origin, three axes, three scale
// factors); its filing ties it to the part, and the group it is meant for
// takes it when the caller files it there. 0 with *figure; 1 (also azerr) the
// part or the frame is missing, or the figure is not stored.
KV_EXPORT int32_t abPlacePartModel(int32_t group, const double* frame, int32_t part, int32_t* figure);

KV_END_C
