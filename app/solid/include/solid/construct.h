// Faces built from loose pieces: section segments traced into faces with
// bridged holes, and smooth vertex normals of polyfaces.
//
// Capacities and counts are 8-byte words, by value. Statuses: 0 with the
// word count set; 1 the output is full (faces written so far stay); 2 the
// input is of another form; 10 no work memory. Also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The 2D faces (10026 holding one 10008 loop) that n segments of 4 doubles
// (x1, y1, x2, y2) enclose, one per outer loop with its holes bridged in
// clockwise; loops of depth 3 are faces again. Also 9 when the segments
// cannot be traced, or a failed bridge's status.
KV_EXPORT int32_t a8lglp2(const double* segments, int32_t n, double* out, int32_t capacity, int32_t* written);

// The faces (25) of one group (35, 38 or 39) with a normal after every
// vertex (kind 9): the sum of the stored normals of the faces meeting there
// within the limit angle (radians), normalised; the first vertex repeated
// at the end. Also 2 for another element, an unexpected record inside, a
// face of another point kind, or no face; 10 when the tables cannot be had
// (nothing written).
KV_EXPORT int32_t a8SmoothNormals(double limit, const double* group, double* out, int32_t capacity,
                                  int32_t* written);
// The caller name of the element transform editor.
KV_EXPORT int32_t a8SmoothFaces(double limit, const double* group, double* out, int32_t capacity,
                                int32_t* written);

// The figure halfway between two parallel segments (5, or 6 of two points),
// two concentric arcs (11) or two concentric circles (10), and the distance
// between them. Also 1 out too small (7, 15 or 12 words); 2 figures of
// different kinds, lines not parallel or centres apart; 3 the figures
// coincide; 4 lines or arcs that do not overlap.
KV_EXPORT int32_t a8CentreLine2(const double* first, const double* second, double* distance, double* out,
                                int32_t capacity, int32_t* written);
// The two bisectors (segments 200000 long in the sum of the units) through
// the crossing of two lines given as two points each, or the centre line of
// parallel lines; out holds 14 words. *written 0, 7 or 14.
KV_EXPORT void a8Bisectors(const double* first, const double* second, double* out, int32_t* written);
// The caller names of the figure commands.
KV_EXPORT int32_t a8CentreLine(const double* first, const double* second, double* distance, double* out,
                               int32_t capacity, int32_t* written);
KV_EXPORT void a8MiddleLines(const double* first, const double* second, double* out, int32_t* written);

// Fillet edit checks. a8FilletAt2/3: the two picked pieces (positions =
// word of each piece's start point) of one chain must meet at a corner,
// which a82aia / a8aia then rounds into out; a8FilletJoin2/3: the picked
// pieces of two chains must be at free ends, which are trimmed in place to
// the arc written into arc. A failed check adds 1000 to azerr and returns
// it; the kernel's statuses pass through.
KV_EXPORT int32_t a8FilletAt2(const double* chain, int32_t position1, int32_t position2, double radius, double* out,
                              int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8FilletAt3(const double* chain, int32_t position1, int32_t position2, double radius, double* out,
                              int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8FilletJoin2(double* chain1, int32_t position1, const double* pick1, double* chain2,
                                int32_t position2, const double* pick2, double radius, double* arc);
KV_EXPORT int32_t a8FilletJoin3(double* chain1, int32_t position1, const double* pick1, double* chain2,
                                int32_t position2, const double* pick2, double radius, double* arc);
// The caller names of the edit.
KV_EXPORT int32_t a8FilletInCurve2(const double* chain, int32_t p1, int32_t p2, double radius, double* out,
                                   int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8FilletInCurve3(const double* chain, int32_t p1, int32_t p2, double radius, double* out,
                                   int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8FilletCurves2(double* c1, int32_t p1, const double* k1, double* c2, int32_t p2, const double* k2,
                                  double radius, double* arc);
KV_EXPORT int32_t a8FilletCurves3(double* c1, int32_t p1, const double* k1, double* c2, int32_t p2, const double* k2,
                                  double radius, double* arc);

// ---- structural grid ---------------------------------------------------------------
// The grid of the groups "Ｘ通り芯" and "Ｙ通り芯" as window shows them, in the
// rectangle of two view points (3 doubles each) brought onto the window's
// work plane: type 1 the crossing points of the X lines with the Y lines (3
// doubles each), type 2 the lines cut at their crossings (6 doubles each),
// less those of the figures of set `existing` (0 none; each existing point
// removes one crossing). capacity and *count in points or segments. 0; 1
// capacity 0 while the grid exists, or the crossings overflow; 2 a group
// missing or without a grid line (or type not 1 or 2); 10 no work array.
KV_EXPORT int32_t B8GTPL(int32_t type, int32_t existing, int32_t window, const double* rectangle, double* out,
                         int32_t capacity, int32_t* count);
// The grid lines (segments and two-point open polylines) of one group's
// figures as window shows them, 6 doubles each, into buffer (room doubles);
// *doubles written. 1 the room is exhausted (call again with more).
KV_EXPORT int32_t B8GSLL(int32_t window, int32_t group, double* buffer, int32_t room, int32_t* doubles);
// The first points (type 1, 3 doubles) or both points (type 2, 6 doubles)
// of the segments and two-point open polylines of the figures chained in a
// set; capacity in doubles, *count in points or segments. 2 set 0; 1 out
// full; 10 no work array.
KV_EXPORT int32_t b8glpl(int32_t type, int32_t set, double* out, int32_t capacity, int32_t* count);

KV_END_C
