// Outline streams turned into points: bare point lists (agstol0, agstol2d),
// the parametric profile outlines, and point elements built from outlines.
//
// Streams are element streams (8-byte words, header int32 code, int32
// count). Statuses, also left in azerr: 1 the output is full, 3 a point
// width other than the one already fixed, 5 a code without handling or an
// element running past its stream, 9 the kernel failed (a degenerate line,
// axis or plane), 10 no work buffer, 13 a Bezier or B-spline curve could
// not be flattened; a callee's status is passed on. On failure what was
// written stays but the count is not set.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// A profile outline element (163-175, 177-179; any other code counts as
// 179) as a closed list of 3D points in its x-z plane; room and written in
// doubles. 1 when room is below what the profile asks (nothing written).
KV_EXPORT int32_t agProfileOutline(const double* element, double* out, int32_t room, int32_t* written);

// An outline stream as one joined list of points. *width: 0 not fixed yet,
// else 3, 5, 6 or 8 doubles a point; the first element that writes fixes
// it. capacity and written in doubles.
KV_EXPORT int32_t agstol0(const double* stream, int32_t words, int32_t* width, double* out, int32_t capacity,
                          int32_t* written);
// The same for 2D streams (codes + 10000): 2 doubles a point (4 for a
// textured list under integer option 26, which then mixes with no other
// kind: 3).
KV_EXPORT int32_t agstol2d(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);

// Segment lengths of a polyline (3 doubles a point): count = n - 1,
// lengths[i] = |P(i+1) - P(i)|, total their sum. 1 when capacity < n - 1.
KV_EXPORT int32_t agPolyLengths(const double* points, int32_t n, double* total, double* lengths, int32_t capacity,
                                int32_t* count);

// ---- point elements from outlines (capacity and written in words, headers included) ----
// One element, or one per curve, by the curve-keeping level (int option 8).
KV_EXPORT int32_t agOutlineToPointElement(const double* stream, int32_t words, double* out, int32_t capacity,
                                          int32_t* written);
KV_EXPORT int32_t agOutlineToPointElement2d(const double* stream, int32_t words, double* out, int32_t capacity,
                                            int32_t* written);
// Exactly one plain polyline (8 when its first point equals its last, else 6).
KV_EXPORT int32_t agOutlineToPolyline(const double* stream, int32_t words, double* out, int32_t capacity,
                                      int32_t* written);
KV_EXPORT int32_t agOutlineToPolyline2d(const double* stream, int32_t words, double* out, int32_t capacity,
                                        int32_t* written);
// Each element of a 2D outline stream as its own point element.
KV_EXPORT int32_t agOutlineToElements2d(const double* stream, int32_t words, double* out, int32_t capacity,
                                        int32_t* written);
// Merges consecutive pieces into as few elements as possible and labels
// the result (a composite 22/23 header around several); in may be out.
KV_EXPORT int32_t agAdjust(const double* in, int32_t words, double* out, int32_t capacity, int32_t* written);
// 3D outline elements to point elements one by one; *width as agstol0.
KV_EXPORT int32_t agPolygonToPoints(const double* stream, int32_t words, int32_t* width, double* out,
                                    int32_t capacity, int32_t* written);

// The cross-section outline of a structural member element (117-122,
// 191-212) placed in its frame's section plane: a closed polyline (8),
// circles (10) or, for the angles, a chain of polylines, segments and arcs;
// capacity and count in words. 1 the output does not hold the kind's need
// (a double angle may hold its first angle then), 3 another code, 5 a count
// that does not reach the kind's dx and dy.
KV_EXPORT int32_t agSectionOutline(const double* element, double* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t agSectionGenerator(const double* element, double* out, int32_t capacity, int32_t* count);

KV_END_C
