// The outline of a GDSII path: the band a centre line of a given width
// covers, as a face (flush or extended ends, mitred corners), a face around
// a composite curve (round ends), a disc or square for one point, or the
// bare centre line for width 0.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// dimension 2 (codes + 10000, two values a point) or 3 (z = 0); points: n
// points of x, y, never changed; pathType 0 flush, 2 extended by half the
// width, any other round. One record in out; *written its words. 0, or,
// also in azerr: 1 out too small (written not set), 3 refused input (a
// dimension other than 2 or 3, a negative or non-finite width, no points, a
// point that is not finite, two equal neighbouring points), 10 no work
// buffers.
KV_EXPORT int32_t a8GdsPa(int32_t dimension, const double* points, int32_t n, int32_t pathType, double width,
                          double* out, int32_t capacity, int32_t* written);

KV_END_C
