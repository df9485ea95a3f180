// The 2D forms of surface and sweep elements (code + 10000) drawn as the
// outline of the plane region they cover: one counter-clockwise face
// (10026 around a closed polyline 10008), or in outline mode (integer
// option 17) the closed polyline alone in the order it was built; the
// polyline sweep outline and the path sweep outline behind them; 2D vertex
// polyfaces; the offset bands along curves that the figure commands build.
//
// Every entry takes (element, output, capacity in words, words written)
// unless stated and returns 0 or a status also left in azerr: 1 the output
// (or a fixed array) is full, 2 the attribute depth at its limit, 3 a path
// piece of a kind no piece routine takes or parallel lines met while a
// joint steps back, 5 an element of the wrong code or a piece of an
// unknown kind, 9 a degenerate direction, 10 no work memory; a callee's
// status otherwise. Options 8 and the attribute depth are as on entry on
// every exit. The profile and path a routine works on in place are the
// caller's work copies: stored elements are never handed to them.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- 2D outlines of ruled, revolution, sweep, board and width elements ----
// 10027: the region between curve A and curve B (forward along A, back
// along B).
KV_EXPORT int32_t agfRuledOutline(const double* element, double* out, int32_t capacity, int32_t* written);
// 10028: a profile moved along a path without turning; a face as the
// profile stands for its outer loop (its first record). 5 not 10028.
KV_EXPORT int32_t agfSweepSurface(const double* element, double* out, int32_t capacity, int32_t* written);
// 10029: a profile turned about a centre by a signed angle (a full turn
// or more: the ring between the nearest and farthest profile points).
KV_EXPORT int32_t agfsr(const double* element, double* out, int32_t capacity, int32_t* written);
// 10036, 10116 (and the bands built by agfbov and agfswim): a profile
// carried along a path of lines, arcs, ellipses and Bezier curves.
KV_EXPORT int32_t agfsmj(const double* element, double* out, int32_t capacity, int32_t* written);
// 10105: a band a to the left and b to the right of the path's start
// direction; 9 a zero start direction.
KV_EXPORT int32_t agfbov(const double* element, double* out, int32_t capacity, int32_t* written);
// 10107: a band c along and d against the stored direction; nothing when
// c + d is 0. 5 not 10107.
KV_EXPORT int32_t agfswim(const double* element, double* out, int32_t capacity, int32_t* written);
// A 2D path as a list of pieces: points and lines as open polylines,
// closed polylines closed, curves as they are (option 2 goes from 0 to 1),
// textured lists and polygons as closed polylines, composite curves
// flattened, attribute records skipped. 5 any other kind, or a polygon
// without sides or with a radius within the length tolerance.
KV_EXPORT int32_t agPathPieces2d(const double* path, double* out, int32_t capacity, int32_t* written);
// The box record (minimum and maximum point, 3 doubles each, z = 0) of n
// 2D points; feed 1 widens the engine's running box by it. Nothing for
// n <= 0.
KV_EXPORT void agPointBox2d(const double* points, int32_t n, double* box, int32_t feed);

// ---- the polyline sweep outline ----
// The boundary of the region a polygonal profile covers moved without
// turning along a polygonal path (the union of its placements), as bare
// x y pairs: one counter-clockwise loop with the region's holes bridged in
// (a closed path gives the ring between its two sides so); a region in
// several parts, one loop a part, each closed by its first point repeated.
// A profile of no area sweeps its sides only. profileWords includes the
// header; profile and path are only read. 1 when the output is full, 5 a
// coordinate that is no number or beyond 1e15, 10 no work memory (also for
// a profile and path too long for it), else the status of the loop Boolean.
KV_EXPORT int32_t agfSweepPolyOutline(double* profile, int32_t profileWords, double* path, double* out,
                                      int32_t capacity, int32_t* written);

// ---- the path sweep outline ----
// The outline element of a profile (circle, polyline or any outline)
// carried along a piece list made by agPathPieces2d (pathWords words,
// reversed in place for the second side).
KV_EXPORT int32_t agfsmna(const double* profile, double* path, int32_t pathWords, double* out, int32_t capacity,
                          int32_t* written);
// Piece routines: lap 0 or 1 (closing lap), the traced point (world at
// the pass's first write, then local to the first segment's frame), the
// piece, the pass's output start, its capacity, the words written in the
// pass, the last direction. 0 go on, -1 the closing lap is done (also in
// azerr), or a status. In the closing lap the words of the first lap are
// those written before the call.
#define KV_AGFSMN_PIECE(name)                                                                              \
    KV_EXPORT int32_t name(int32_t lap, double* traced, const double* piece, double* passOut, int32_t room, \
                           int32_t* passWords, double* lastDir)
KV_AGFSMN_PIECE(agfsmnLine);
KV_AGFSMN_PIECE(agfsmnA);
KV_AGFSMN_PIECE(agsmnavBzTwin2);
KV_AGFSMN_PIECE(agfsmnavEla);
#undef KV_AGFSMN_PIECE

// ---- 2D vertex polyface ----
// 10213: faces (10038), their edges (10035, outline mode 1) or the vertex
// list as one open polyline (outline mode 2). 5 not 10213, an unknown
// vertex list or a vertex number outside it.
KV_EXPORT int32_t agfsgfsv(const double* element, double* out, int32_t capacity, int32_t* written);

// ---- offset bands ----
// The two curves a to the left and b to the right of a curve's direction
// of travel: circles, polygons and arcs as concentric copies, other 3D
// curves swept in the plane of normal N (9 a start tangent along N), 2D
// curves by agfblbv.
KV_EXPORT int32_t agblbv(double a, double b, const double* normal, const double* curve, double* out,
                         int32_t capacity, int32_t* written);
KV_EXPORT int32_t agfblbv(double a, double b, const double* curve, double* out, int32_t capacity, int32_t* written);
// The closing lap of one side of a closed 2D curve of words words: the
// side's first joint made against its last piece.
KV_EXPORT int32_t agfblbvClose(double* traced, const double* curve, int32_t words, double* sideOut, int32_t room,
                               int32_t* sideWords, double* lastDir);

// Installs the 2D outline generators into the dispatcher's table and the
// 2D path normaliser into the engine's.
KV_EXPORT void agStartOutline2dGenerators(void);

KV_END_C
