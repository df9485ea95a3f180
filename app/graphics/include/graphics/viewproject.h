// View parameters, point projection, depth clipping of lines and faces, the
// section faces of cut polyhedra and the conversion of view streams into the
// 2D form.
//
// A view is described by
//   - its frame: 12 doubles, the origin O and the rows X (screen x), Y
//     (screen y) and D (depth); a world point P has the view coordinates
//     x = X·(P − O), y = Y·(P − O), depth = D·(P − O); the frame need not be
//     orthonormal;
//   - the perspective distance d (used by perspective projection only);
//   - its DepthRange: the upper bound U, then the lower bound L;
//   - its ViewOptions: projection (1 parallel, 2 perspective; any other is
//     refused with 3), a word not read here, the depth mode (bits 1 keep
//     what lies between L and U, 2 keep what lies on the plane U, 4 also
//     keep faces beyond U; 2 alone is the section mode, 4 alone shows
//     nothing) and the cull mode (above 1: back faces of polyhedra go).
// A ViewStream is an element stream whose records keep their 3D codes while
// every point is an (x, y, depth) triple of the view.
//
// Streams are arrays of 8-byte words (doubles); lengths and capacities count
// words. Every routine returns 0 or the status it also leaves in azerr; out
// lengths are set to 0 at entry and mean "nothing visible" when 0 with
// status 0. tol is the kernel's length tolerance (m_a6z7eg).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

struct DepthRange {
    double upper;
    double lower;
};

struct ViewOptions {
    int32_t projection;  // 1 parallel, 2 perspective
    int32_t unused;
    int32_t depthMode;   // bits 1, 2, 4 as above
    int32_t cullMode;    // above 1: back faces of polyhedra are culled
};

enum { kViewParallel = 1, kViewPerspective = 2 };
enum { kDepthBetween = 1, kDepthOnUpper = 2, kDepthBeyond = 4 };

KV_BEGIN_C

// ---- switches (0 at start; callers set them around one projection) ----
// Memos become their frame rectangles, screen-dependent unions lose their
// bracket.
KV_EXPORT extern int32_t aeExpandTextFlag;
// The contents of scale- and screen-dependent unions keep their stored size.
KV_EXPORT extern int32_t aeNestedScaleFlag;
// Depth clipping uses the unlimited range (azrmax, azrmin).
KV_EXPORT extern int32_t aeIgnoreDepthRange;
// Section segments of faces are each wrapped in a 68 record naming code 25.
KV_EXPORT extern int32_t aePieceWrapFlag;
// The projection flag that measuring callers set to 1 around a projection
// and back to 0 (aeSetProjFlag); kept for them, the expanders do not read it.
KV_EXPORT extern int32_t aeProjFlag;
// The options of the latest 2D projection or 3D view expansion; read by their
// expanders.
KV_EXPORT extern struct ViewOptions aeViewOptions;
KV_EXPORT void aeSetExpandTextFlag(int32_t value);
KV_EXPORT void aeSetNestedScaleFlag(int32_t value);
KV_EXPORT void aeSetIgnoreDepthRangeFlag(int32_t value);
KV_EXPORT void aeSetProjFlag(int32_t value);

// ---- point projection ----
// n points, the i-th at points + i·stride (three coordinates used), to
// screen x, y in xy (2n doubles) and depth in depth (n doubles). Every
// output is written before the type is looked at: perspective multiplies x
// and y by d / z (z > tol), −d / z (z < −tol) or −d / tol (|z| ≤ tol); any
// type other than 1 and 2 gives 3 with the parallel result left.
KV_EXPORT int32_t aeProjectPoints(int32_t stride, int32_t projection, const double* frame, double d,
                                  const double* points, int32_t n, double* xy, double* depth);
// The same with (x, y, depth) triples in out (3n doubles).
KV_EXPORT int32_t aeProjectPoints3(int32_t stride, int32_t projection, const double* frame, double d,
                                   const double* points, int32_t n, double* out);
// n directions (3 doubles each) to unit screen directions (2 doubles each).
// 3 when a direction has a depth component ((D·v)² > tol²·1e-6) or no screen
// length (below tol²·1e-6): the failing one keeps its raw screen components.
KV_EXPORT int32_t aeProjectDirections(const double* frame, const double* directions, int32_t n, double* out);
// Perspective division of n (x, y, depth) triples (out may be in): type 1
// copies; type 2 multiplies x and y by −d / z when z ≤ −1e-12, else by
// d / 1e-12; another type gives 3.
KV_EXPORT int32_t aePerspective3(int32_t projection, double d, const double* in, int32_t n, double* out);

// ---- depth clipping (the options are read from aeViewOptions) ----
// Points, lines, segments and polylines (codes 1-9) into their ViewStream
// form: codes 3, 7 and 9 lose their vectors (out codes 2, 6, 8); what leaves
// the depth range is cut away, pieces of one point are wrapped as
// (68, 5) (code, 0) (2, 3) point. Other codes and depth mode 4 give nothing.
// 1 no room (also when clipping runs out of room), 3 bad projection type,
// 10 no work buffer.
KV_EXPORT int32_t ae3l(const double* frame, double d, const struct DepthRange* range, const double* element,
                       double* out, int32_t capacity, int32_t* outLength);
// Clips a ViewStream polyline record (code, 3m) against the depth bounds by
// the bits of depthMode; the pieces are written as 68-wrapped points,
// segments (5), open (6) or closed (8) polylines. 0 or 1 (no room).
KV_EXPORT int32_t aeClipDepth(int32_t depthMode, const struct DepthRange* range, const double* polyline,
                              double* out, int32_t capacity, int32_t* outLength);
// A face (25, 26 or 65) into its ViewStream form: kept whole with its code
// and vertex format, or clipped into 25 pieces (26 pieces for a face
// without normal), culled when it is a back face of a polyhedron
// (polyhedron 1) in a culling view. The section segments of a polyhedron
// face are appended to the scratch list (scratch, room in doubles;
// *scratchUsed the doubles added). keepEdge 1 keeps edge-on faces.
// Statuses: 1 no room (output or scratch), 2 a face whose values run past
// its record, 3 bad projection type, 5 unknown vertex format, 9 a polygon
// the kernel cannot divide, 10 no work buffer, or the kernel's status for a
// whole face whose normal cannot be recomputed.
KV_EXPORT int32_t ae3m(int32_t polyhedron, const double* frame, double d, const struct DepthRange* range,
                       const double* face, double* out, int32_t capacity, int32_t* outLength, double* scratch,
                       int32_t scratchRoom, int32_t* scratchUsed, int32_t keepEdge);
// Clips a ViewStream face (25, vertex format 8, with normal) in place
// against the depth bounds in the face's own plane: the pieces between L
// and U (bit 1) and beyond U (bit 4) as 25 faces, in section mode (2) the
// parts of the face on the plane U as segments (5), each behind a (68, 8)
// (25, 0) wrapper while aePieceWrapFlag is 1. Polyhedron faces give their
// section segments (x1, y1, x2, y2) to the scratch list instead.
KV_EXPORT int32_t ae3m1(int32_t polyhedron, int32_t depthMode, const struct DepthRange* range, double* face,
                        int32_t capacity, int32_t* outLength, double* scratch, int32_t scratchRoom,
                        int32_t* scratchUsed);
// Pieces of local 2D points (counts[i] points each, back to back) as 25
// faces (25, 3m + 4) (8, 3m), taken back into view coordinates by the local
// frame (12 doubles) whose Z axis is their normal. 0 or 1 (no room).
KV_EXPORT int32_t aeLocalPieces(const double* localFrame, double* out, int32_t capacity, int32_t* outLength,
                                const double* points, const int32_t* counts, int32_t pieces);
// Twice the signed area of the screen image of n triples (perspective: each
// point scaled by its perspective factor; parallel: the plain x, y), as a
// fan from the first point whose depth lies outside ±tol. 9 for fewer than
// three points or none outside ±tol; 3 for a bad projection type.
KV_EXPORT int32_t aeImageArea(int32_t projection, double d, const double* triples, int32_t n, double* area);

// ---- section faces ----
// The section segments of a polyhedron (segments, their word count, four a
// segment) traced into closed loops (a8lglp2, the kernel tolerance raised to
// 0.1 for the call and restored on every exit) and written as ViewStream
// faces (25, 3e + 4) (8, 3e), e points at depth 0 (depth modes 2 and 6) or
// at U, normal (0, 0, 1); perspective divides the points. 1 no room, 10 no
// loop buffer, or the status of the loop tracing.
KV_EXPORT int32_t ae3dan(int32_t projection, double d, const struct DepthRange* range, const double* segments,
                         int32_t words, double* out, int32_t room, int32_t* written);

// ---- view stream to the 2D form ----
// Points to 10002; segments and polylines without depth, consecutive points
// closer than tol merged (one left: dropped, two: 10005, more: code +
// 10000); circles, arcs and ellipses to their 2D records (an arc or
// elliptic arc whose normal points away from the viewer reverses its
// sense); faces to 10026 with their 2D point list, counter-clockwise, and a
// face seen edge-on to its outline segments; 68 records, sets and composite
// curves entered; 2D records copied; other records through the kind-driven
// projection (or copied when it has no 2D form for them).
// 0; 1 no room; 2 a record that overruns its container.
KV_EXPORT int32_t aeViewTo2d(const double* stream, int32_t length, double* out, int32_t capacity,
                             int32_t* outLength);

KV_END_C
