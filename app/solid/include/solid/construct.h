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

KV_END_C
