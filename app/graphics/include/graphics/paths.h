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

// ---- point trajectories along jointed sweep paths ----
// The curve one profile point traces when the profile is swept along a
// path: the rotating sweep (agrdsmjjunspv) and the axis-fixed sweep about
// axis (agrdsm1junspv0), one output piece a path piece: 5, 6 -> 6, 8 -> 8,
// 7, 11, 13, 16 -> 7 and 9, 10, 12, 17 -> 9 (point and unit tangent); a
// one-point piece writes nothing. Statuses: 1 the output is full, 3 a
// piece of another kind (or heights that do not pair with the swept
// points), 9 a zero axis, 10 no work area (also past 64 doublings of the
// sweep areas); a sweeper's or tessellator's status otherwise.
KV_EXPORT int32_t agrdsmjjunspv(const double* point, const double* path, int32_t pathWords, double* out,
                                int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdsm1junspv0(const double* point, const double* axis, const double* path, int32_t pathWords,
                                 double* out, int32_t capacity, int32_t* written);
// Piece routines: mode is the sweepers' closing flag, point the running
// (carried) profile point; the sweepers append positions to points and
// the routine the matching tangents to vectors (same index); used and
// listCount run; sizes and kinds receive one entry a piece.
#define KV_TRAJ_PIECE(name)                                                                                      \
    KV_EXPORT int32_t name(int32_t mode, double* point, const double* piece, double* points, double* vectors,    \
                           int32_t capacity, int32_t* used, int32_t* sizes, int32_t* kinds, int32_t listCapacity, \
                           int32_t* listCount, double* runDir, double* entryDir)
#define KV_TRAJ_PIECE_AXIS(name)                                                                                 \
    KV_EXPORT int32_t name(int32_t mode, double* point, const double* piece, const double* axis, double* points, \
                           double* vectors, int32_t capacity, int32_t* used, int32_t* sizes, int32_t* kinds,     \
                           int32_t listCapacity, int32_t* listCount, double* runDir, double* entryDir)
KV_TRAJ_PIECE(agrdsmnavLn);
KV_TRAJ_PIECE(agrdsmnavVec);
KV_TRAJ_PIECE(agrdsmnavArc);
KV_TRAJ_PIECE(agsmnavElaTwin2);
KV_TRAJ_PIECE(agrdsmnavBz);
KV_TRAJ_PIECE_AXIS(agrdsm1nbvLn);
KV_TRAJ_PIECE_AXIS(agrdsm1nbvVec);
KV_TRAJ_PIECE_AXIS(agrdsm1nbvArc);
KV_TRAJ_PIECE_AXIS(agrdsm1nbvEla);
KV_TRAJ_PIECE_AXIS(agrdsm1nbvBz);
#undef KV_TRAJ_PIECE
#undef KV_TRAJ_PIECE_AXIS
// The step records of the Bezier piece routines (agSetCurveTol's step,
// rewritten before every use).
KV_EXPORT extern double agrdsmnavBzStep;
KV_EXPORT extern double agrdsm1nbvBzStep;

// ---- outline paths of swept and revolved shapes ----
// The boundary of a rotated sweep (36), axis-fixed sweep (40), wall (107),
// extruded board (104), ruled surface (27), revolution (29) and
// translational sweep (28) as a PathStream: one closed loop for an open
// profile on an open path, two closed curves, or nothing (0 words).
// Statuses: 1 the output is full (the sweeps' point trace included), 2 a
// translational sweep along a closed path, 3 the profile or its moved copy
// does not fit (36, 40), 5 a member running past its element, 9 the point
// trace failed or the revolution's axis is degenerate, 10 no work buffer;
// agrdPath's and the path-end routines' otherwise.
KV_EXPORT int32_t agrdsmj(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdsm1(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdwim(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdExtr(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdRuled(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdsr(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agrdsmv(const double* element, double* out, int32_t capacity, int32_t* written);

KV_END_C
