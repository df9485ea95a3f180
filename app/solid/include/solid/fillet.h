// Corner rounding of an outline: the two segments meeting at a vertex are
// cut back to where an arc of the given radius touches them, and the arc is
// put between them. The 2D form takes points of 2 doubles and the codes
// 10005, 10006, 10008, 10011, 10022, 10023; the 3D form points of 3 and the
// codes 5, 6, 8, 11, 22, 23. Statuses (also in azerr): 1 the output is
// full; 2 the radius is too large for the corner; 3 the vertex lies in a
// record that cannot be rounded there, or the legs are parallel or of zero
// length; 10 no work buffer.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The fillet at the corner of a segment A->corner and a segment corner->B
// (each a6Segment2 / a6Segment3): the arc record (10011 of 9 words / 11 of
// 15 words: arc, then 1.0) and the two trimmed segments (A to the arc's
// start, the arc's end to B; the outs may be the inputs).
KV_EXPORT int32_t a8Fillet2(const double* first, const double* second, double x, double* firstOut,
                            double* secondOut, double* arc);
KV_EXPORT int32_t a8Fillet3(const double* first, const double* second, double x, double* firstOut,
                            double* secondOut, double* arc);

// Rounds the vertex whose x lies at word u of a polyline outline (open or
// closed; word 0 is its header) with radius x; out (capacity words) gets an
// open composite (a closed one when the outline was closed or the rounding
// joins its end to its start), *written its words.
KV_EXPORT int32_t a82aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                         int32_t* written);
KV_EXPORT int32_t a8aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                        int32_t* written);

KV_END_C
