// Geometry the figure generators share: the plane of a figure, the end
// points of its elements, rectangles and tangent circles on a window's work
// plane, the dimension builders by kind with their 2D finishing, and one
// flag of the snap settings.
//
// Figures are element streams of 8-byte words; a code above 10000 is the 2D
// form and a point read from it has z = 0. Composite headers (22, 23 and
// their 2D forms) are passed over to the element they hold.
//
// Invariants
//  - No routine reads past the words it is given.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The plane of the first element of stream (count words): in 3D its unit
// normal (out 3 doubles); in 2D the signed area of its first closed outline
// (out[0], positive counter-clockwise). 0; 1 a kind without a plane (or a
// 2D expansion that is no closed polyline, or no work buffer); 2 no normal
// (degenerate points, a 2D outline under three points, a closed Bezier of
// over 10000 segments); k * 1000 + 3 a conversion failed with k. azerr is
// not set.
KV_EXPORT int32_t appnr(const double* stream, int32_t count, double* out);

// The first point of the first element, the last point of the last one
// (the element that reaches the end), out 3 doubles. 0; 2 (azerr 2) a kind
// without such a point.
KV_EXPORT int32_t apFirstPoint(const double* figure, int32_t words, double* point);
KV_EXPORT int32_t apLastPoint(const double* figure, int32_t words, double* point);
// Writes the first point of the first element (x, y in 2D). 0; 1 (azerr 1)
// another kind (code 18 included).
KV_EXPORT int32_t apSetFirstPoint(double* figure, int32_t words, const double* point);

// The rectangle on the window's work plane with opposite corners p and q,
// at p's height above the plane: corners p, (q.x, p.y), (q.x, q.y),
// (p.x, q.y) in the plane's frame, 12 doubles in the current system.
KV_EXPORT int32_t apWpRectangle(int32_t window, const double* p, const double* q, double* corners);
// The circle centred at q (or, with parameter key 1 fixed, of that radius
// from the foot towards q) touching line (two points), in the work plane of
// window; tangent point, centre, radius and the plane's normal out. 0; 2
// (azerr 2) q lies on the line.
KV_EXPORT int32_t apCircleLineTangent(int32_t window, int32_t system, const double* line, const double* q,
                                      double* tangent, double* centre, double* radius, double* normal);
// The circle touching both lines through point (key 1 fixed: of that radius
// in the corner holding point); the tangent point is on line 1. 0; 2
// (azerr 2) coincident lines or no such circle.
KV_EXPORT int32_t apCircle2LineTangent(int32_t window, int32_t system, const double* line1, const double* line2,
                                       const double* point, double* tangent, double* centre, double* radius,
                                       double* normal);

// A linear dimension by kind: 1 along the work plane's X, 2 its Y, other
// along direction; flags & 1 the builders' second forms. In 2D the measured
// lengths are stored and, at a drawing scale other than 1, the point
// records' sizes scaled. The builder's status.
KV_EXPORT int32_t apDimFigure(int32_t kind, int32_t flags, int32_t window, const double* points, int32_t n,
                              const double* position, const double* direction, double* out, int32_t capacity,
                              int32_t* words);

// Bit value 2 of the snap settings' flag word (1 set). Set keeps bit value
// 1 and drops every other bit.
KV_EXPORT int32_t aqSnapFlag2Get(void);
KV_EXPORT void aqSnapFlag2Set(int32_t on);

// The input mode of the figure generators (0 at start): while it is 2 a
// generator's point input keeps the height mode in force (the transform
// mode sets it for a distance text under edit).
KV_EXPORT extern int32_t apInputMode;

// The names other generators call these by.
KV_EXPORT int32_t apRectCorners(int32_t window, const double* p, const double* q, double* corners);
KV_EXPORT int32_t apRectFrom3(const double* a, const double* b, const double* c, double* corners);
KV_EXPORT int32_t apCircleTouchLine(int32_t window, const double* line, const double* q, double* tangent,
                                    double* centre, double* radius, double* normal);
KV_EXPORT int32_t apCircleTouchTwoLines(int32_t window, const double* line1, const double* line2,
                                        const double* point, double* tangent, double* centre, double* radius,
                                        double* normal);
KV_EXPORT int32_t apCurveStartPt(const double* figure, int32_t words, double* point);
KV_EXPORT int32_t apCurveEndPt(const double* figure, int32_t words, double* point);
KV_EXPORT int32_t apCurveSetStartPt(double* figure, int32_t words, const double* point);
KV_EXPORT int32_t apDimLinearFig(int32_t kind, int32_t flags, int32_t window, const double* points, int32_t n,
                                 const double* position, const double* direction, double* out, int32_t capacity,
                                 int32_t* words);

KV_END_C
