// Local 2D region streams: conversion into the local coordinates of a hatch
// system, boxes, the point test against a region, and the 2D stream routines
// of pattern hatching (back to world, into 3D, tiles, shift and scale).
//
// A region is a 2D element stream of boundary records (segments, polylines,
// circles, arcs, ellipses, elliptic arcs, regular polygons, composite curves
// and faces) with its box (a6Box2: xmin, ymin, xmax, ymax). Systems are
// a6CoordSys3 (12 doubles: origin, X, Y, Z) or a6CoordSys2 (6 doubles:
// origin, X, Y); local coordinates are M·(p − O). Lengths and capacities are
// 8-byte words, by value. Statuses: 0; 1 the output is full (the caller
// retries with a larger one); 2 the stream is damaged (a count runs past its
// end, nesting deeper than 100) or the test cannot decide; 10 no work buffer.
// A failure is also stored in azerr; success leaves azerr alone.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- conversion and box --------------------------------------------------------
// A 3D stream into the 2D local coordinates of a system whose XY plane is the
// region's plane (records with a point off the plane are dropped): segments
// (10005), arcs kept as arcs (10011, a circle as two half arcs), textured
// segments (10014) from textured point lists, other outlines as segments;
// attribute records and brackets copied, containers flattened. *written the
// words written. 0; 1 output full or an outline conversion failed; 10.
KV_EXPORT int32_t a8lTr32a(const double* system, const double* stream, int32_t words, double* out,
                           int32_t capacity, int32_t* written);
// The same with every curve (circles and arcs too) as segments, and no
// textured segments.
KV_EXPORT int32_t a8lTr32b(const double* system, const double* stream, int32_t words, double* out,
                           int32_t capacity, int32_t* written);
// A 2D stream into the local coordinates of a 2D system: circles and arcs
// kept as arcs (a8lTr2) or every curve as segments (a8lTr2b, which returns
// the outline converter's own status when that fails).
KV_EXPORT int32_t a8lTr2(const double* system, const double* stream, int32_t words, double* out,
                         int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8lTr2b(const double* system, const double* stream, int32_t words, double* out,
                          int32_t capacity, int32_t* written);
// The box of a 2D stream: mode 0 stores it, other modes widen the given box.
// With nothing boxed, mode 0 stores the inverted box (azdmax, azdmax,
// −azdmax, −azdmax) and other modes leave the box alone.
KV_EXPORT void a8Box2D(const double* stream, int32_t words, double* box, int32_t mode);

// ---- point against a region ------------------------------------------------------
// *result: −1 inside, 1 outside, 2 on the boundary within the kernel
// tolerance (0 until decided). The simple boundary records form one chain;
// regular polygons, closed composite curves and faces are tested one by one
// and end the test when one holds the point. 0; 2 undecided or damaged; 10.
KV_EXPORT int32_t a8lcp2(const double* point, const double* stream, int32_t words, const double* box,
                         int32_t* result);
// The ray test over a table of `count` record addresses read as one chain.
// 0 with *result set; 2 (azerr 2, *result 1) when both rays disagree.
KV_EXPORT int32_t a8lcpRay(const double* point, const double* const* records, int32_t count, const double* box,
                           int32_t* result);

// ---- 2D stream routines of pattern hatching ---------------------------------------
// Local 2D points (and ellipse directions) back to world coordinates. out
// has the input's length and may be the input itself. A damaged record is
// copied as it stands with everything after it (azerr 2).
KV_EXPORT void a8Stream2Back(const double* system, const double* stream, int32_t words, double* out);
// A local 2D stream put into the XY plane of a 3D system; a 2D face becomes a
// face with the system's Z as its normal. 0; 1 output full; 2.
KV_EXPORT int32_t a8Stream2To3(const double* system, const double* stream, int32_t words, double* out,
                               int32_t capacity, int32_t* written);
// The class of a tile (corners: 4 points in order round it, 8 doubles; box:
// its a6Box2) against a region: 0 apart, 1 the region's boundary crosses the
// tile, 2 the tile lies inside the region, 3 the region lies inside the tile.
KV_EXPORT void a8TileInRegion(const double* region, int32_t words, const double* regionBox, const double* corners,
                              const double* tileBox, int32_t* tileClass);
// Translation, uniform scaling: out has the input's length (may be the input).
KV_EXPORT void a8Stream2Shift(const double* offset, const double* stream, int32_t words, double* out);
KV_EXPORT void a8Stream2Scale(double factor, const double* stream, int32_t words, double* out);
// Scaling by separate factors (arcs become elliptic arcs). 0; 1; 2.
KV_EXPORT int32_t a8Stream2ScaleXY(double fx, double fy, const double* stream, int32_t words, double* out,
                                   int32_t capacity, int32_t* written);

KV_END_C

#ifdef __cplusplus
// The names other subsystems call these routines by.
inline void a8MoveStream2(const double* o, const double* s, int32_t w, double* out) { a8Stream2Shift(o, s, w, out); }
inline void a8ScaleStream2(double f, const double* s, int32_t w, double* out) { a8Stream2Scale(f, s, w, out); }
inline int32_t a8ScaleStream2xy(double fx, double fy, const double* s, int32_t w, double* out, int32_t c, int32_t* n)
{
    return a8Stream2ScaleXY(fx, fy, s, w, out, c, n);
}
inline void a8CellInRegion(const double* r, int32_t w, const double* rb, const double* c, const double* tb, int32_t* k)
{
    a8TileInRegion(r, w, rb, c, tb, k);
}
#endif
