// Faces built from loose pieces: section segments traced into faces with
// bridged holes, and smooth vertex normals of polyfaces.
//
// Capacities and counts are 8-byte words, by value. Statuses: 0 with the
// word count set; 1 the output is full (faces written so far stay); 2 the
// input is of another form; 10 no work memory. Also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The 2D faces (10026 holding one 10008 loop) that n segments of 4 doubles
// (x1, y1, x2, y2) enclose, one per outer loop with its holes bridged in
// clockwise; loops of depth 3 are faces again. Also 9 when the segments
// cannot be traced, or a failed bridge's status.
KV_EXPORT int32_t a8lglp2(const double* segments, int32_t n, double* out, int32_t capacity, int32_t* written);

// The faces (25) of one group (35, 38 or 39) with a normal after every
// vertex (kind 9): the sum of the stored normals of the faces meeting there
// within the limit angle (radians), normalised; the first vertex repeated
// at the end. Also 2 for another element, an unexpected record inside, a
// face of another point kind, or no face; 10 when the tables cannot be had
// (nothing written).
KV_EXPORT int32_t a8SmoothNormals(double limit, const double* group, double* out, int32_t capacity,
                                  int32_t* written);
// The caller name of the element transform editor.
KV_EXPORT int32_t a8SmoothFaces(double limit, const double* group, double* out, int32_t capacity,
                                int32_t* written);

KV_END_C
