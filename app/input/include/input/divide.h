// Division points of one 3D element: the common service behind the
// "等分割" guide, the expansion engine's point elements and every other
// caller that wants an element cut into equal parts.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Divides the element at element (its header word) into n equal parts:
// points gets the division points (3 doubles each, room for n + 1), *pitch
// the distance between neighbours, *count the points written. Segments,
// lines, open polylines and arcs give n + 1 points, circles and closed
// polylines n (their end is their start); any other element is divided
// along the polyline its expansion starts with. *count is 0 on every
// failure; the return is 0 or the failure's status (also in azerr).
KV_EXPORT int32_t aqgdvn(const double* element, int32_t n, double* points, double* pitch, int32_t* count);

KV_END_C
