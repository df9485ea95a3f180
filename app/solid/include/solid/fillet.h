// Corner rounding of an outline: the two segments meeting at a vertex are
// cut back to where an arc of the given radius touches them, and the arc is
// put between them. The 2D form takes points of 2 doubles and the codes
// 10005, 10006, 10008, 10011, 10022, 10023; the 3D form points of 3 and the
// codes 5, 6, 8, 11, 22, 23. Statuses (also in azerr): 1 the output is
// full; 2 the radius is too large for the corner; 3 the vertex lies in a
// record that cannot be rounded there, the legs are parallel or of zero
// length, or the radius is within the length tolerance of 0 or no finite
// number; 10 no work buffer.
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

// Rounds the vertex whose x lies at word u of an outline (word 0 is its
// header) with radius x. The outline is an open or closed polyline, or a
// composite of polylines and segments whose composites nest up to 10 deep
// inside it. The vertex may be inside a polyline or at a joint of two
// members, given as either member's end point; a joint inside an open
// outline leaves it open however it is given. The first or last point of an
// outline joins its end to its start. Members met at a joint are entered
// through nested composites. out (capacity words) gets an open composite (a
// closed one when the outline or the polyline holding the vertex was closed,
// or the rounding joins the outline's end to its start), *written its
// words. Besides the statuses above, 3 for a vertex word that is no point
// of a polyline or segment, a neighbour at the joint that is no open
// polyline or segment, a member that does not fit in its composite, or
// deeper nesting.
KV_EXPORT int32_t a82aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                         int32_t* written);
KV_EXPORT int32_t a8aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                        int32_t* written);

// Checks a vertex before rounding: the member (open polyline or segment)
// holding word u must be the outline's first or last member. *member gets
// its word index, *before the members before it, *endSide 1 when the
// vertex is at the outline's end side: the second point of a lone segment
// (or its first when that lies farther from point than its second), or the
// x of the last member's second-to-last point; 0 at the first member's
// first point. 0, or 3 for any other vertex.
KV_EXPORT int32_t a8CornerMember2(const double* outline, int32_t u, const double* point, int32_t* member,
                                  int32_t* before, int32_t* endSide);
KV_EXPORT int32_t a8CornerMember3(const double* outline, int32_t u, const double* point, int32_t* member,
                                  int32_t* before, int32_t* endSide);

KV_END_C
