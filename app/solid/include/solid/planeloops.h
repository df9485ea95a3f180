// The loop kernel on planar boundaries: joining of overlapping pieces,
// splitting at crossings, the plane frame of a 3D figure, chaining of edges
// into loops, nesting, the binding of union loops, hole bridging and the
// Boolean of coplanar face sets.
//
// Streams are arrays of 8-byte words (held as doubles); lengths and rooms
// count words and are passed by value. Boundary records: segment 10005 (4
// values), arc 10011 (start, end, centre, signed radius, one more: 8),
// elliptic arc 10013 (start, end, centre, signed first radius, second radius,
// first-axis direction, one more: 11), Bezier piece 10016; closed composite
// curves 10023 hold loops, a 2D face 10026 holds one loop. Ends of pieces are
// joined exactly; everything else compares within the kernel tolerance,
// read at every call. Statuses: 0; 1 the output is full (the caller takes
// more room and calls again on the same data); 10 no work buffer; further
// codes per routine. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- joining and crossing split ------------------------------------------------------
// Overlapping or touching collinear segments, arcs of one circle and elliptic
// arcs of one ellipse (words 5-10 bit-equal) joined into one piece each.
// Output: the records of other codes in input order, then the segments, the
// arcs, the elliptic arcs. Writes at most count words. 0; 10.
KV_EXPORT int32_t a8bind(const double* input, int32_t count, double* output, int32_t room, int32_t* written);

// Every piece split where another crosses it or ends inside it, in place:
// pieces keep their start and end at their first split point, the further
// pieces are appended. *count the words used after the run (also on
// failure); *found 1 when a crossing was recorded. 0; 1 the buffer is
// full: what was split stays, and a call with more room goes on from there;
// 10 (also when the crossing table cannot grow).
KV_EXPORT int32_t a8lDC0(double* stream, int32_t capacity, int32_t* count, int32_t* found);

// Pair tests of a8lDC0: crossings recorded as (piece, point) entries at the
// cursors, *added entries and *addedDoubles doubles of points written.
// 0; 1 or 12 room ran out (what was recorded stands); 2 the pieces overlap
// (collinear, or one circle); 3 the curve routine failed; 12 a radius
// within the tolerance.
typedef int32_t (*a8CrossTest)(const double* a, const double* b, const double** pieces, double** points,
                               int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                               int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegSeg(const double* a, const double* b, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegArc(const double* segment, const double* arc, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossArcArc(const double* a, const double* b, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegEllArc(const double* segment, const double* ellarc, const double** pieces,
                                   double** points, int32_t room, int32_t* added, double* pointArea,
                                   int32_t roomDoubles, int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossArcEllArc(const double* arc, const double* ellarc, const double** pieces, double** points,
                                   int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                   int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossEllArcEllArc(const double* a, const double* b, const double** pieces, double** points,
                                      int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                      int32_t* addedDoubles);
// n points lying on the record (header address; 2 doubles a point in 2D, 3
// in 3D) sorted along it: segments by their direction, arcs and elliptic
// arcs by the angle about the centre from the start in the sense of the
// (first) radius. Other codes, or fewer than two points: nothing.
KV_EXPORT void a8SortOnPiece(const double* record, double* points, int32_t n);

KV_END_C

KV_BEGIN_C

// ---- plane frame ---------------------------------------------------------------------------
// The a6CoordSys3 (12 doubles) of the plane of the first element of a 3D
// stream: origin and X from its first two points (an arc's or circle's
// centre and start), Z from a face's stored normal, else the element's own
// normal; an ellipse gives its centre, first axis and normal at once. An
// element without a normal is flattened through the flattenOutlinePoints entry (agstol0) for one. When the
// first element gives no point, the first one that does is used. 0; 2 no
// element gives two points (the frame is then the identity), or a damaged
// stream; 10; the status of the flattening.
KV_EXPORT int32_t a8tm3(const double* stream, int32_t words, double* frame);
// A 3D stream in the 2D coordinates of the frame (codes + 10000): faces,
// composites and sets recursively, point lists, arcs, circles, polygons,
// ellipses, elliptic arcs and Bezier curves; other records dropped. An arc's
// radius turns sign when its normal points against the frame's Z, an
// ellipse's first radius when it points along it. 0; 1 out is full; 2 an
// ellipse point off the plane, or a damaged stream.
KV_EXPORT int32_t a8Stream3To2(const double* frame, const double* in, int32_t nIn, double* out, int32_t room,
                               int32_t* written);

KV_END_C

KV_BEGIN_C

// ---- nesting -------------------------------------------------------------------------------------
// For n closed loops (10023 composites or closed polylines, by address): the
// signed area and box (a6Box2) of each, and for each loop of area 0 or less
// the smallest counter-clockwise loop holding it (the last of equal areas),
// -1 for none. Always 0.
KV_EXPORT int32_t a8lNest(const double* const* loops, int32_t n, double* areas, double* boxes, int32_t* parents);

KV_END_C

KV_BEGIN_C

// ---- edges and loop chaining --------------------------------------------------------------
// The records of a 2D stream as edges appended to out: segments, arcs and
// elliptic arcs as they are, polylines as one segment a side (a closed one
// with its closing side unless its last point repeats its first), circles
// and ellipses as full arcs from their point, Bezier curves as one piece
// (10016) a cubic span; composites and sets entered, others skipped.
// 0; 1 out is full (*written the words so far); 2 a damaged stream.
KV_EXPORT int32_t a8lToEdges(const double* stream, int32_t words, double* out, int32_t room, int32_t* written);
// The n edges (record addresses) chained into closed loops: lists receives
// per loop its edge count and the signed edge numbers, +(e+1) walked from
// start to end, -(e+1) the other way. Every bounded face comes out
// counter-clockwise, the outside of each connected group clockwise.
// 0; 1 lists full; 5 a loop cannot be walked; 10.
KV_EXPORT int32_t a8lGLp0(const double* const* table, int32_t n, int32_t* lists, int32_t room, int32_t* written);
// One vertex block [count, capacity, end numbers] ordered by the direction
// the ends leave in (counter-clockwise from +x); ends leaving in one
// direction by curvature: clockwise bends first, then straight, then
// counter-clockwise bends.
KV_EXPORT void a8lVertexOrder(const double* const* table, int32_t* block);
// The walk of a8lGLp0 over ordered blocks (endBlock: each end's block
// position). 0; 1 lists full; 4 an edge would be walked twice one way; 10.
KV_EXPORT int32_t a8lpst(const double* const* table, int32_t n, const int32_t* endBlock, const int32_t* blocks,
                         int32_t* lists, int32_t room, int32_t* written);

KV_END_C

KV_BEGIN_C

// ---- union binding and piece merge --------------------------------------------------------
// The closed composite curves (10023) of the regions of a union bound into
// the union's loops: an edge and its reversed twin between the same two
// vertices cancel, the rest is walked turning as far right as possible at
// every vertex (the sharper right bend first among edges leaving in one
// direction). 0; 1 out full; 2 a member without the values of its kind
// (nothing written); 7 a walk reached a vertex with no edge left; 10.
KV_EXPORT int32_t a8lgBl(const double* loops, int32_t n, double* out, int32_t room, int32_t* written);
// Cancellation of twins in the vertex lists (count-prefixed at starts[v]);
// members of entries, classes of their start points. Cancelled records are
// copied to `cancelled` when given (1 when it is full).
KV_EXPORT int32_t a8lgBlCancel(const double* const* members, const int32_t* classes, const int32_t* starts,
                               int32_t* lists, int32_t nv, double* cancelled, int32_t room, int32_t* written);
// Cancels, then walks the loops into out.
KV_EXPORT int32_t a8lgBlWalk(const double* const* members, const int32_t* classes, const int32_t* starts,
                             int32_t* lists, int32_t nv, double* out, int32_t room, int32_t* written);
// 0 when two edge records agree in every compared value within the fixed
// squared difference 0.001 (not the kernel tolerance), 1 when they differ,
// -1 for kinds that are not compared.
KV_EXPORT int32_t a8EdgeSame(const double* a, const double* b);
// Consecutive pieces of each face loop (2D or 3D faces 25, 26) that continue
// each other joined: segments on one line end to end, arcs on one circle,
// the last and the first piece of a loop too. in and out may be one array.
// 0; 1 out (room words) full; 2 a damaged record or a face with normal
// without its 3 values (nothing written).
KV_EXPORT int32_t a8FaceEdgeMerge(const double* in, int32_t nIn, double* out, int32_t room, int32_t* written);

KV_END_C

KV_BEGIN_C

// ---- hole bridging --------------------------------------------------------------------------
// A stream of loops (closed composites, closed polylines or faces around
// them): holes (negative area) found inside an outer loop are, in mode 0,
// joined into it through a pair of opposite horizontal bridge segments from
// the hole's leftmost point to the nearest outer edge on its left, one
// closed composite (10023) per outer loop; in mode 2 refused (2); in other
// modes written after their outer loop. Without holes the input is copied.
// A hole without a parent is not written. in and out may be one array.
// 0; 1 out full; 2 holes in mode 2; 3 a hole cannot be bridged (nothing
// usable is written); 10.
KV_EXPORT int32_t a8llsx(int32_t mode, const double* in, int32_t n, double* out, int32_t room, int32_t* written);
// The bridge of a hole (10023 of edges; closed exactly in place) into an
// outer loop: *distance holds the value to beat (azdmax) and receives the
// distance found; the landing edge of the outer loop and the hole edge the
// bridge starts at. Unchanged *distance: no bridge. 0; 2 an arc of the hole
// misses the line through its leftmost side.
KV_EXPORT int32_t a8lBridgeFind(const double* outer, double* hole, const double** landing, const double** holeEdge,
                                double* distance);
// One closed composite curve: the outer loop with the hole bridged in at
// the landing edge. 0; 1 out full.
KV_EXPORT int32_t a8lBridgeJoin(const double* outer, const double* landing, const double* hole,
                                const double* holeEdge, double* out, int32_t room, int32_t* written);

KV_END_C

KV_BEGIN_C

// ---- Boolean of coplanar face sets --------------------------------------------------------
// The operation of a8lp2da.
enum avOpType { avOpUnion = 1, avOpDivision = 2, avOpIntersection = 3 };

// Two sets of faces in one plane (2D when A's first element has a 2D code,
// else 3D in the plane of A's first face) combined: a union keeps every
// region of A or B, joined; a division keeps the regions of A, each region
// lying in both sets as a face of its own; an intersection the regions
// lying in both. holeMode as a8llsx (0: holes bridged into their faces).
// Faces (10026, or 26 in 3D) are written to out, loops of either set whose
// box meets none of the other set's boxes copied unchanged (union: both
// sets', division: A's). The kernel tolerance is lowered for test points
// and put back on every exit. 0 with *nOut; 1 out full; 2 the sets neither
// overlap nor cross (for a division or an intersection also when they only
// touch): nothing written; 3 a region could not be classified; 10 no work
// buffer, or holes could not be bridged; else the status of the edge,
// split or chaining step.
KV_EXPORT int32_t a8lp2da(int32_t op, int32_t holeMode, const double* A, int32_t nA, const double* B, int32_t nB,
                          double* out, int32_t cap, int32_t* nOut);

KV_END_C
