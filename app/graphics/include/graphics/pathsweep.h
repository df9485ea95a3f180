// Sweeps of a profile along a path: the axis-fixed family (agsmnb, the
// profile only ever turned about a fixed axis) and the rotating family
// (agsmnav, the profile turned with the path in 3D, tapered on request),
// their piece routines and closing passes, the path cut of a frustum and
// the scaling of a primitive stream.
//
// Stations: the profile's a doubles (3 a point) at one place on the path,
// written one after the other into the output points; optional unit
// normals in the same layout. Piece table (SweepPieceTable): one entry a
// piece, size 3 x stations it wrote, kind 0 when it wrote a start and an
// end station a straight segment (the two stations of a joint share points,
// not normals), 1 one station a path point. Running values shared by the
// piece routines of one sweep: written doubles, piece count, the previous
// direction (the last straight step) and the previous end direction (where
// the last piece ended).
// Statuses, also left in azerr: -1 (closing pass only, no failure) the pass
// has met the main-pass stations, 1 output or piece table full, 3 mitre
// lines that do not meet (or an unsupported kind in a closing pass of the
// axis-fixed family), 5 an unsupported kind in the rotating family, 9 a
// turning angle that cannot be computed, 10 no work array.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- axis-fixed sweeps ----
// The whole sweep: main pass, closing pass on closed paths, then every
// station lifted by its path point's height along the axis (normalised in
// place when its squared length is not 1).
KV_EXPORT int32_t agsmnb(double* profile, double* tangents, int32_t a, const double* path, int32_t pathWords,
                         double* axis, double* points, double* normals, int32_t capacity, int32_t* written,
                         int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces);
// Piece routines (closing 0 main pass, 1 closing pass); points and normals
// are the starts of the whole output, written from base + *written.
// Straight pieces 5, 6, 8 (pairs), point-and-tangent pieces 7, 9, circles
// and arcs 10, 11, ellipses 12, 13, Bezier curves 16, 17 (single).
#define KV_AGSMNB_PIECE(name)                                                                                      \
    KV_EXPORT int32_t name(int32_t closing, double* profile, double* tangents, int32_t a, const double* piece,     \
                           const double* axis, double* points, double* normals, int32_t capacity, int32_t* written, \
                           int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces, double* prevDir, \
                           double* prevEndDir)
KV_AGSMNB_PIECE(agsmnbvPoly);
KV_AGSMNB_PIECE(agsmnbvTan);
KV_AGSMNB_PIECE(agsmnbvArc);
KV_AGSMNB_PIECE(agsmnavEla);
KV_AGSMNB_PIECE(agsmnavBz);
KV_AGSMNB_PIECE(agsmnbvLn);
KV_AGSMNB_PIECE(agsmnbvVec);
#undef KV_AGSMNB_PIECE
// The closing pass: the start of the path swept again against its end,
// the new stations copied over the first ones; counts kept.
KV_EXPORT int32_t agsmnbClose(double* profile, int32_t a, const double* path, int32_t pathWords, const double* axis,
                              double* points, double* normals, int32_t capacity, int32_t* written, int32_t* sizes,
                              int32_t* kinds, int32_t pieceCapacity, int32_t* pieces, double* prevDir,
                              double* prevEndDir);
KV_EXPORT int32_t agsmnbvClose(double* profile, int32_t a, const double* path, int32_t pathWords, const double* axis,
                               double* points, double* normals, int32_t capacity, int32_t* written, int32_t* sizes,
                               int32_t* kinds, int32_t pieceCapacity, int32_t* pieces, double* prevDir,
                               double* prevEndDir);

// ---- rotating sweeps ----
// The whole sweep, then (endScale not 1) every station shrunk towards the
// first station's centroid carried along the path, linearly to endScale at
// length L; the piece table is then the path trace's. 3 a trace without one
// point a station (nothing tapered), 6 an L within the length tolerance.
KV_EXPORT int32_t agsmnav(double L, double endScale, double* profile, double* tangents, int32_t a,
                          const double* path, int32_t pathWords, double* points, double* normals, int32_t capacity,
                          int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces);
// Piece routines without the axis; sizes may be null (no table entry).
#define KV_AGSMNAV_PIECE(name)                                                                                     \
    KV_EXPORT int32_t name(int32_t closing, double* profile, double* tangents, int32_t a, const double* piece,     \
                           double* points, double* normals, int32_t capacity, int32_t* written, int32_t* sizes,    \
                           int32_t* kinds, int32_t pieceCapacity, int32_t* pieces, double* prevDir,                \
                           double* prevEndDir)
KV_AGSMNAV_PIECE(agsmnavPoly);
KV_AGSMNAV_PIECE(agsmnavTan);
KV_AGSMNAV_PIECE(agsmnavArc);
KV_AGSMNAV_PIECE(agsmnavElaTwin);
KV_AGSMNAV_PIECE(agsmnavBzTwin);
KV_AGSMNAV_PIECE(agsmnavLn);
KV_AGSMNAV_PIECE(agsmnavVec);
#undef KV_AGSMNAV_PIECE
KV_EXPORT int32_t agsmnavClose(double* profile, int32_t a, const double* path, int32_t pathWords, double* points,
                               double* normals, int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                               int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEndDir);

// ---- tapered sweep helpers ----
// Shortens a path stream (in place) to length h along it: straight and
// point-and-tangent pieces and arcs; 3 another kind met before h.
KV_EXPORT int32_t agPathCutAt(double h, double* path, int32_t pathWords, int32_t* newWords);
// Scales a primitive stream about a frame: record = a6CoordSys3 and the
// factors x, y, z (15 doubles). Texts and dimensions are generated again
// with their sizes scaled. out may be in. 1 full, 2 more than 100 levels
// open, 5 a code of no class or a record past its container; a text or
// dimension generator's status.
KV_EXPORT int32_t agsbs2(const double* record, const double* in, int32_t words, double* out, int32_t capacity,
                         int32_t* written);

// Binds the sweep generators above into the engine's and the dispatcher's
// tables and the renderer's services.
KV_EXPORT void agStartPathSweepGenerators(void);

KV_END_C
