// Faces clipped to a region into closed faces, and the resolution of a
// region into boundary pieces.
//
// A face is a 2D face record (10026) holding one loop; a region is a 2D
// stream of closed boundary records with its box (xmin, ymin, xmax, ymax).
// Mind the names: a8lGPILTwin keeps the part of the face INSIDE the region,
// a8lGPIL the part OUTSIDE it (the reverse of the stream clippers a8lGZ2IL
// and a8lGZ2ILTwin, which call them for every face). Lengths and rooms are
// 8-byte words, by value. Statuses: 0 with *written set (0 when nothing is
// left); 1 out is full; 3 a chain cannot be closed along the region; 10 no
// work buffer; or the clipper's status. A failure is also stored in azerr;
// the caller then keeps the face unchanged.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The inside: one face per closed loop of the clipped face, at the kernel
// tolerance. A region lying wholly inside the face gives one face holding
// the region.
KV_EXPORT int32_t a8lGPILTwin(const double* face, const double* region, int32_t regionWords, const double* box,
                              double* out, int32_t room, int32_t* written);
// The outside, at the fixed tolerance 1e-6: region records lying on the
// result are bridged into it as holes. The resolved region is kept for the
// next call (process-wide; one thread only).
KV_EXPORT int32_t a8lGPIL(const double* face, const double* region, int32_t regionWords, const double* box,
                          double* out, int32_t room, int32_t* written);
// The region as elementary pieces: segments, arcs and elliptic arcs
// (polylines as segments, circles and ellipses as full arcs, polygons and
// Bezier curves through the outline converter); attribute records and
// brackets copied, composites and faces entered. 0; 1 out full; 2 damaged;
// 10.
KV_EXPORT int32_t a8lRslv2(const double* region, int32_t words, double* out, int32_t room, int32_t* written);
// Every piece of the list on which the point lies strictly between its ends
// split there: the part up to the point appended, the piece starting at the
// point. *words in use, updated. 0; 1 no room.
KV_EXPORT int32_t a8SplitAtPoint(const double* point, double* pieces, int32_t room, int32_t* words);
// The number of region records the outside clip holds resolved (tests).
KV_EXPORT int32_t a8RegionCacheResolves(void);

KV_END_C
