// The expansion interpreter and the routines it is built from: element
// streams (8-byte words; header int32 code, int32 count of words that
// follow; code + 10000 the 2D form) become primitive streams.
//
// Statuses (also in azerr): 1 output full, 2 too many open levels or a
// refused unit of work, 3 attribute depth, 5 a code without handling or an
// element that runs past its stream, 9 the kernel failed, 10 no work buffer.
// An expansion is all or nothing: on 1 the caller discards the output and
// calls again with more room.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Expands n words of in into out (capacity words), *written its length (0
// in box mode 2; the coordinate count when option 17 is 2). In box mode the
// running box goes into box (a 7-word box record: 5, 6, min, max) when it
// is not empty. *written is unchanged on failure.
KV_EXPORT int32_t agpg0(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written,
                        double* box);
// agpg0 with a box record of its own.
KV_EXPORT int32_t agExpand(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
// agpg0 in box mode 1 (unless already on) with the running box loaded from
// the record and option 17 lowered from 2 to 1.
KV_EXPORT int32_t agExpandIntoBox(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written,
                                  double* box);
// Frees the collected arc centres (program end).
KV_EXPORT void agReleaseCentreList(void);
KV_EXPORT void agFreeBuffer(void);
// Projects the polylines of a primitive region onto a plane (point, unit
// normal, direction: 9 doubles) along the direction, in place; face
// normals recomputed. 0, 9 the kernel failed, 5 an element past the region.
KV_EXPORT int32_t agProjectToPlane(const double* plane, const double* region, int32_t n, double* out);

// Reduction passes; out may be in. 0, 1 out full, 2 more than 10 open
// levels, 5 an element past the input.
KV_EXPORT int32_t agStripVectors(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agFacesToOutlines(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
// The vertex coordinates alone; *written in doubles.
KV_EXPORT int32_t agCoordinateList(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);

// Arrays (153, 158 and their 2D forms).
KV_EXPORT int32_t agArrayExpand(const double* record, double* out, int32_t capacity, int32_t* written);
KV_EXPORT void agArrayVectors(const double* record, double* move, double* step1, double* step2);
KV_EXPORT void agArraySteps(const double* record, double* move, double* step1, double* step2);
KV_EXPORT int32_t agArrayCorners(const double* record, double* out, int32_t capacity, int32_t* written);
KV_EXPORT void agCutVectors(const double* record, double* move, double* step1, double* step2);
// box: one item's box in, the whole array's out; the running box widened by it.
KV_EXPORT void agArrayBox(const double* record, double* box);
// The same; dim follows from the record's code.
KV_EXPORT void agCutBox(const double* record, double* box, int32_t dim);

// Region union, difference, intersection of a 155/156/157 element of n words.
KV_EXPORT int32_t agadd(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agsub(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agpro(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written);
// Box of a rectangle placed in plan by its upper-left corner.
KV_EXPORT void agBoxBitmap(const double* corner, double width, double height, double* box, int32_t widen);

// Start point of the first element of a stream: 0, 1 no words, 2 no point
// results, 5 the element runs past the stream, 10 no work buffer.
KV_EXPORT int32_t aegstn(const double* in, int32_t n, double* point);
// Midpoint of a line, arc or polyline (its first segment): 0, 1 a 2D form,
// 2 no point. azerr untouched.
KV_EXPORT int32_t aeMidPoint(const double* element, double* point);

KV_END_C
