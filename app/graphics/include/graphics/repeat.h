// Repetition along a path: pitch members (132, 2D 10132) expanded into
// copies of their item at distances along their path, and the path point
// routines the walk asks.
//
// Pitch member: word 1 the item kind (low int32) and three signed bytes
// (start, end and equal-division switches), the item record, the path
// record, then pitch, start offset and end offset. An item of kind 41 (an
// axis-fixed sweep) carries a frame in words 1-12 (2D 1-6) and turns with
// the path; any other carries its position in words 1-3 (2D 1-2).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The copies at out (capacity and written in words). 0; 1 the copies do
// not fit (*written the words they need); 5 a record whose parts run past
// its count; 10 no work buffer; the path length's status. Copies whose
// distance lies past the walked path are left out. mode is 0.
KV_EXPORT int32_t agpmvj(int32_t mode, const double* record, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agfpmvj(int32_t mode, const double* record, double* out, int32_t capacity, int32_t* written);

// The point at distance *d from the element's start and the direction
// there (out: point then direction, 3 or 2 doubles each): 0; or 1 when the
// element is shorter than *d - 0.001, *d then reduced by its length.
KV_EXPORT int32_t agPathSegPoint3(const double* segment, double* d, double* out);
KV_EXPORT int32_t agPathSegPoint2(const double* segment, double* d, double* out);
KV_EXPORT int32_t agPathArcPoint2(const double* arc, double* d, double* out);
KV_EXPORT int32_t agPathCirclePoint2(const double* circle, double* d, double* out);
KV_EXPORT int32_t agPathArcPoint3(const double* arc, double* d, double* out);
KV_EXPORT int32_t agPathCirclePoint3(const double* circle, double* d, double* out);
KV_EXPORT int32_t agPathBezPoint3(const double* segment, double* d, double* out);
KV_EXPORT int32_t agPathBezPoint2(const double* segment, double* d, double* out);

KV_END_C
