// Coordinate systems, the per-slot frame state and the transform cache.
//
// CoordSystemId: above 1 the record id of a coordinate-system figure (kind
// 1, integer fields 1 and 2 both 1, its frame in data words 7-30 relative to
// the slot's work frame); 1 the world; -1 the work plane of the current
// drawing slot; -11 and below the view of window -10 - id (1-100); 0 none.
//
// A frame is 12 doubles: origin O, then the X, Y and Z axis rows of M; it
// maps outer coordinates p to local l = M (p - O).
//
// Each drawing slot (1-10, the shell's current slot) keeps a work frame, a
// work-plane flag and frame, a current system and its part of a cache of 20
// frames shared by all slots. A frame reference from the cache stays valid
// until the next call that can evict an entry.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum {
    kA7DrawingSlots = 10,
    kA7FrameCache = 20,
};

KV_BEGIN_C

// The current slot's work frame; 0 when it has none or no slot is current.
KV_EXPORT void a7GetWorkFrame(int32_t* id);
KV_EXPORT int32_t a7CurrentCoordSystem(void);
// Makes cs current and gives the previous one; cs below -1 changes nothing
// and gives 0.
KV_EXPORT void a7SwapCoordSystem(int32_t cs, int32_t* previous);
// Creates a coordinate-system figure under parent (frame relative to it).
// 0 with *id; 1 (azerr 1, *id 0) no record can be created; 2 (azerr 2, *id
// 0) a parent above 1 that is no coordinate-system figure; 7 no slot is
// current.
KV_EXPORT int32_t a7NewCoordSystem(int32_t parent, const double* frame, int32_t* id);
// Makes cs the slot's work frame, re-rooting the slot's systems onto it.
KV_EXPORT void a7MakeWorkFrame(int32_t cs);
// The frame from system a to system b: *frame is a read-only reference (the
// identity for equal ids other than -1). 0; 7 (azerr 7) an id that names no
// system (0, -2 to -10, a window outside 1-100 or without a view, a record
// that is no coordinate-system figure) or no slot is current. A singular
// stored frame leaves azerr 1 as the inversion does.
KV_EXPORT int32_t a7FrameTransformIndex(int32_t a, int32_t b, const double** frame);
// The same frame copied (the identity when it cannot be had).
KV_EXPORT int32_t a7FrameTransform(int32_t a, int32_t b, double* frame);
// Drops the current slot's cached frames with source a and target b (0
// matches any), then every cached view matrix.
KV_EXPORT void a7DropFrameTransforms(int32_t a, int32_t b);
// The current slot back to its initial state (no work frame, identity work
// plane, no current system, no cached frames).
KV_EXPORT void a7ResetDocFrames(void);
// Every slot back to its initial state, as a fresh start has them.
KV_EXPORT void a7ResetAllDocFrames(void);
// Sets the work plane from a frame given in system cs, and its flag.
KV_EXPORT void a7SetWorkFrame(int32_t flag, int32_t cs, const double* frame);
// The work-plane flag and, when it is not 0, the work plane in system cs.
KV_EXPORT void a7GetWorkFrameMatrix(int32_t* flag, int32_t cs, double* frame);
// n 3D points or direction vectors, 2D points or vectors, from system a to
// system c; plain copies when a equals c (other than -1). out may be the
// input. 0, or the status of the frame lookup (out then a copy).
KV_EXPORT int32_t a7PointsBetween(int32_t a, const double* points, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7NormalsBetween(int32_t a, const double* vectors, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7PointsBetween2d(int32_t a, const double* points, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7VectorsBetween2d(int32_t a, const double* vectors, int32_t n, int32_t c, double* out);
// The same under the names other subsystems call them by.
KV_EXPORT int32_t a7FramePoints(int32_t a, const double* points, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7FrameVectors(int32_t a, const double* vectors, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7Points2Between(int32_t a, const double* points, int32_t n, int32_t c, double* out);
KV_EXPORT int32_t a7Vectors2Between(int32_t a, const double* vectors, int32_t n, int32_t c, double* out);
// The coordinate system a figure is placed in (0 when none). 0; 3 a kind
// without description, a bad item type or a jump before the first item; 4 a
// relation that lists more than one record where one was expected; 1 more
// than 20 records open. Also in azerr.
KV_EXPORT int32_t a7FigureFrame(int32_t figure, int32_t* cs);
// Gives the current slot a work frame from a stored system without
// re-rooting: the work frame it already has, else the system's own work
// frame (its data-side slot 3), else the system itself.
KV_EXPORT void a7AdoptWorkFrame(int32_t cs, int32_t* id);

KV_END_C
