// Element streams expanded for one view: the 2D projection (aegp), which
// leaves every drawable element in its 2D form (code + 10000) in screen
// coordinates, and the 3D view expansion (ae3gmm), which leaves a ViewStream
// with depths; with their per-kind expanders.
//
// Both walkers take (frame, d, range, options, display scale, input, its
// length, output, capacity, out length) (graphics/viewproject.h for the
// view parameters), copy the options into aeViewOptions, keep the bracket
// structure of the stream with a process-wide level stack (20 levels for
// aegp, 200 for ae3gmm, shared by their nested calls) and return 0 with the
// words written, or a status (also in azerr) with the output holding what was
// written so far:
//   1  a record does not fit the output
//   2  an element code below 1 or of 20000 and more, an element that runs
//      past its stream or its container, a union (49, 129) that does not
//      start with its anchor point
//   3  one level more than the stack holds; a projection type other than 1
//      and 2
//   9  the display scale is 0 (ae3gmm always; aegp when it needs it); a
//      hatching whose face cannot be expanded (want of room stays 1)
//   10 a work buffer cannot be taken
// A failing call drops the levels it opened. The record 999 is a marker:
// polyhedra after it keep their edge-on faces in culling views.
//
// Expanders write one element's form at out within capacity and set
// *outLength (0: nothing to draw in this view); statuses as above.
#pragma once
#include <stdint.h>
#include "graphics/viewproject.h"
#include "hlwaz/export.h"

enum { kAegpLevels = 20, kViewLevels = 200 };

// A level stack: per open level the address of the word after its last
// input word, the start of its record in the output and its kind; top is -1
// when empty.
struct AeLevelStack {
    int32_t top;
    const double* inputEnd[kAegpLevels];
    double* outputStart[kAegpLevels];
    int32_t kind[kAegpLevels];
};
struct AeViewLevelStack {
    int32_t top;
    const double* inputEnd[kViewLevels];
    double* outputStart[kViewLevels];
    int32_t kind[kViewLevels];
};

KV_BEGIN_C

KV_EXPORT extern struct AeLevelStack aeLevelStack;
KV_EXPORT extern struct AeViewLevelStack aeViewLevelStack;

// ---- the 2D projection ----
KV_EXPORT int32_t aegp(const double* frame, double d, const struct DepthRange* range,
                       const struct ViewOptions* options, double displayScale, const double* input,
                       int32_t length, double* out, int32_t capacity, int32_t* outLength);
// aegp, then the box (x min, y min, x max, y max) widened by the result.
KV_EXPORT int32_t aegpBox(const double* frame, double d, const struct DepthRange* range,
                          const struct ViewOptions* options, double displayScale, const double* input,
                          int32_t length, double* out, int32_t capacity, int32_t* outLength, double* box);
// Widens a four-value box by a 2D stream (agBoxElements2, mode 0).
KV_EXPORT void aeWidenBox2(const double* stream, int32_t length, double* box);
KV_EXPORT void aeResetLevels(void);
KV_EXPORT void aeResetViewLevels(void);

// ---- expanders of the 2D projection ----
// Lines, segments, polylines (4-9; 66 gives nothing): ae3l, then aeViewTo2d.
KV_EXPORT int32_t aeline(const double* frame, double d, const struct DepthRange* range, const double* element,
                         double* out, int32_t capacity, int32_t* outLength);
// Faces (25, 26, 65): ae3m, then aeViewTo2d; the polyhedron flag, the face
// scratch list and the keep-edge flag as for ae3m.
KV_EXPORT int32_t aemen(int32_t polyhedron, const double* frame, double d, const struct DepthRange* range,
                        const double* face, double* out, int32_t capacity, int32_t* outLength, double* scratch,
                        int32_t scratchRoom, int32_t* scratchUsed, int32_t keepEdge);
// Circles (10) and arcs (11): parallel views project their points (an arc
// seen from behind reverses the sign of its radius); others draw them as
// polylines (agOutlineToPolyline, then aeline).
KV_EXPORT int32_t aearc(const double* frame, double d, const struct DepthRange* range, const double* element,
                        double* out, int32_t capacity, int32_t* outLength);
// The section faces of a polyhedron (ae3dan) as 2D faces (10026, 10008).
KV_EXPORT int32_t aePolyhedronFaces(int32_t projection, double d, const struct DepthRange* range,
                                    const double* segments, int32_t words, double* out, int32_t capacity,
                                    int32_t* outLength);
// Hatchings (130, 136): one hatching record per 2D face of its expanded
// boundary (a closed point list is taken as the face it bounds), each with
// the projected parameter block. 9 when the face cannot be expanded.
KV_EXPORT int32_t aehatc(const double* frame, double d, const struct DepthRange* range, const double* element,
                         double* out, int32_t capacity, int32_t* outLength);
// Dimension lines 140-143.
KV_EXPORT int32_t aeDimension(const double* frame, double d, const struct DepthRange* range,
                              const double* element, double* out, int32_t capacity, int32_t* outLength);
// Texts (42); framed texts (44, 47); infinite planes (24).
KV_EXPORT int32_t aeText(const double* frame, double d, const double* element, double* out, int32_t capacity,
                         int32_t* outLength);
KV_EXPORT int32_t aeFramedText(const double* frame, double d, const struct DepthRange* range,
                               const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t aeInfinitePlane(const double* frame, double d, const double* element, double* out,
                                  int32_t capacity, int32_t* outLength);
// A point list (2-9, 14, 15 and face vertex lists) flattened inside a
// screen-dependent union: its x and y as (code + 10000, 2m); 7 and 9 become
// 6 and 8, the textured lists 14 and 15 become 8. out may be element.
KV_EXPORT int32_t aeFlattenLine(const double* element, double* out, int32_t capacity, int32_t* outLength);
// Memo texts (50) and memo images (51), projected or inside a
// screen-dependent union (flat: their x and y as stored).
KV_EXPORT int32_t aeMemoText(const double* frame, double d, const double* element, double* out,
                             int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t aeMemoTextFlat(const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t aeMemoImage(const double* frame, double d, const double* element, double* out,
                              int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t aeMemoImageFlat(const double* element, double* out, int32_t capacity, int32_t* outLength);
// The frame of a memo (50, 51) as a 2D face (10026, 9) (10008, 8) hanging
// right and down from its origin, width and height divided by the scale.
KV_EXPORT int32_t aeMemoBox(const double* frame, double d, double displayScale, const double* element,
                            double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t aeMemoBoxFlat(double displayScale, const double* element, double* out, int32_t capacity,
                                int32_t* outLength);

// ---- the 3D view expansion ----
KV_EXPORT int32_t ae3gmm(const double* frame, double d, const struct DepthRange* range,
                         const struct ViewOptions* options, double displayScale, const double* input,
                         int32_t length, double* out, int32_t capacity, int32_t* outLength);
// Circles, arcs, ellipses, elliptic arcs (10-13): parallel views keep the
// record in view coordinates when its centre lies in the depth range;
// others draw it as a clipped polyline.
KV_EXPORT int32_t ae3arc(const double* frame, double d, const struct DepthRange* range, const double* element,
                         double* out, int32_t capacity, int32_t* outLength);
// An infinite plane seen edge-on as a long segment at depth 0.
KV_EXPORT int32_t ae3InfinitePlane(const double* frame, double d, const double* element, double* out,
                                   int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3Text(const double* frame, double d, const double* element, double* out, int32_t capacity,
                          int32_t* outLength);
KV_EXPORT int32_t ae3FramedText(const double* frame, const double* element, double* out, int32_t capacity,
                                int32_t* outLength);
KV_EXPORT int32_t ae3DimLinear(const double* frame, double d, const double* element, double* out,
                               int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3DimAngle(const double* frame, double d, const struct DepthRange* range,
                              const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3DimRadial(const double* frame, double d, const struct DepthRange* range,
                               const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3OldDimLinear(const double* frame, double d, const double* element, double* out,
                                  int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3OldDimAngle(const double* frame, double d, const struct DepthRange* range,
                                 const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3OldDimRadial(const double* frame, double d, const struct DepthRange* range,
                                  const double* element, double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3MemoText(const double* frame, double d, const double* element, double* out,
                              int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3MemoImage(const double* frame, double d, const double* element, double* out,
                               int32_t capacity, int32_t* outLength);
// The memo's frame as a ViewStream face (25, 16) with the view's depth axis
// as normal; the flat form takes the origin as stored, normal (0, 0, 1).
KV_EXPORT int32_t ae3MemoBox(const double* frame, double d, double displayScale, const double* element,
                             double* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t ae3MemoBoxFlat(double displayScale, const double* element, double* out, int32_t capacity,
                                 int32_t* outLength);
// Hatchings (130, 134, 136): every failure is reported as 9 but want of
// room (1).
KV_EXPORT int32_t ae3hatc(const double* frame, double d, const struct DepthRange* range, const double* element,
                          double* out, int32_t capacity, int32_t* outLength);

KV_END_C
