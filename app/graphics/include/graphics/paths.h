// Shapes as paths for the sweep generators, and the ends of paths.
//
// A PathStream is an element stream of path pieces: open and closed
// polylines (6, 8), polylines with tangents (7, 9), circle, arc, ellipse
// and elliptic arc records (10-13) and segments (5). Statuses also in azerr:
// 1 the output is full (callers grow their area by 100000 doubles and
// convert again), 2 the attribute stack is full, 5 not a path shape (or a
// member running past its element), 10 no work buffer for a conversion.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The text generators' layout mode (0 the ordinary layout); the path
// routines set it to 0 around the text strokes and put it back.
KV_EXPORT extern int32_t TextLayoutMode;

// One 3D shape element (with all it holds) to path pieces at out
// (capacity and written in words). Options 0, 22 and 26 are cleared for the
// call and restored; option 2 goes from 0 to 1 when a curve is met.
KV_EXPORT int32_t agrdPath(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agShapeToPath(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agPathExpand(const double* element, double* out, int32_t capacity, int32_t* written);

// Start point and start direction (unnormalised) of a path's first piece;
// outputs may be null and stay untouched when there is no piece. A first
// code above 9999 reads the path as 2D (2 doubles a point).
KV_EXPORT int32_t agrdGetS(const double* path, int32_t words, double* start, double* direction);
KV_EXPORT int32_t agrdGetSTwin(const double* path, int32_t words, double* start, double* direction);
// Start, end, their directions and whether the path is closed; a closed
// path (or one whose ends meet within the length tolerance) leaves the end
// outputs untouched.
KV_EXPORT int32_t agrdGetSE(const double* path, int32_t words, double* start, double* startDirection, double* end,
                            double* endDirection, int32_t* closed);
KV_EXPORT int32_t agrdGetSETwin(const double* path, int32_t words, double* start, double* startDirection,
                                double* end, double* endDirection, int32_t* closed);

KV_END_C
