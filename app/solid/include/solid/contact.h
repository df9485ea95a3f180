// Contact tests of element pairs and the snap crossings of the point input.
//
// Records are given by the address of their header word (int32 code, int32
// count of the 8-byte words that follow); 10000 + c is the 2D form of kind
// c and 3D records pair only with 3D records. A face's inner point list (its
// word 1: point kind and number of values, then the values) reads as a
// point-list record of its own and may be handed where a polyline is taken.
//
// Pair tests write 1 (contact) or 0 through their last argument and return
// a status; the flag means nothing when the status is not 0. Statuses: 2 a
// kind the test does not take or a 3D record paired with a 2D one (also a
// kernel failure inside the curve tests); 3 a face without area in the 3D
// face tests; 10 no work buffer; the kernel's code where a test says so.
// The tolerance eps is the kernel's (m_a6z7eg), read at every call. Every
// failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- points, segments, polylines, faces and planes ---------------------------

// Point (2) on a segment (5) within eps, ends included. The kernel's code
// for a segment of zero length.
KV_EXPORT int32_t a8TouchSegPoint(const double* segment, const double* point, int32_t* touch);
// Point (2) on a segment of a polyline (6, 8; a closed one walks its closing
// side unless its last point repeats the first exactly).
KV_EXPORT int32_t a8TouchPolyPoint(const double* polyline, const double* point, int32_t* touch);
// Point (2) within eps of a face's plane (25, 65, 26 of point kind 8; 2D:
// 10026 of 10008) and inside it or on its boundary. A point exactly eps off
// the plane does not touch.
KV_EXPORT int32_t a8kcpp(const double* face, const double* point, int32_t* touch);
// An infinite plane (24, either argument) against any point-list record, a
// face, a circle, an arc or another plane. A 2D record's points lie at z = 0.
// Parallel planes touch when they lie within eps of each other, whichever
// way their normals point.
KV_EXPORT int32_t a8TouchPlane(const double* a, const double* b, int32_t* touch);
// Two segments (5 or 10005) that cross or touch. 3 (kept as it always was)
// when a record is not a segment of the other's form.
KV_EXPORT int32_t a8TouchSegSeg(const double* a, const double* b, int32_t* touch);
// A polyline (6, 8) against a segment (5).
KV_EXPORT int32_t a8TouchPolySeg(const double* polyline, const double* segment, int32_t* touch);
// Any segment of one walk (5, 6, 8) against any of the other's. A 3D pair
// the kernel cannot classify (a zero-length segment) is passed over.
KV_EXPORT int32_t a8TouchPolyPoly(const double* a, const double* b, int32_t* touch);
// A face (25, 65, 26 or 10026) against a point-list record or another face's
// inner point list: the boundary meets it, or it lies in or pierces the face.
// Points carrying vectors or texture values are read with their stride.
KV_EXPORT int32_t a8chpcTwin2(const double* face, const double* element, int32_t* touch);
KV_EXPORT int32_t a8TouchFaceSeg(const double* face, const double* segment, int32_t* touch);
// Either face meets the other's boundary or contains it.
KV_EXPORT int32_t a8TouchFaceFace(const double* a, const double* b, int32_t* touch);
// A point-list record (5-9, 14, 15, or the 2D forms) as a plain polyline
// (6, or 8 for the closed kinds 8, 9, 14 with the first point repeated when
// the last differs) of 3 coordinates a point (2 in 2D). out needs room for
// the source's count + 4 words. 1 an unsupported kind, 2 a count below 1.
KV_EXPORT int32_t a8PlainPointList(const double* source, double* out);

// ---- circles and arcs ---------------------------------------------------------

// A point (2) in the plane of a circle (10) or arc (11) and on it.
KV_EXPORT int32_t a8TouchArcPoint(const double* curve, const double* point, int32_t* touch);
// A segment (5) meeting a circle or arc.
KV_EXPORT int32_t a8TouchArcSeg(const double* curve, const double* segment, int32_t* touch);
// A segment of a walk (5, 6, 8) meeting a circle or arc.
KV_EXPORT int32_t a8TouchArcPoly(const double* curve, const double* polyline, int32_t* touch);
// A face against a circle or arc: the boundary meets the curve, or the curve
// lies in the face (3D: its start strictly inside a coplanar face; 2D: not
// outside) or pierces it.
KV_EXPORT int32_t a8chpc(const double* face, const double* curve, int32_t* touch);
// Two circles or arcs that touch or cross; two arcs of one circle touch when
// their sweeps overlap or meet.
KV_EXPORT int32_t a8chpcTwin(const double* a, const double* b, int32_t* touch);

// ---- points against solids, contact of figures -------------------------------------

// A 3D point against a closed solid (its face records) through the solid
// point classifier (BooleansApi::avvcpt): *cls 1 inside, 0 outside, -1 on
// a face. 0; 5 when the solid holds more faces than its length / 6; 10 when
// a table cannot be taken; the classifier's status.
KV_EXPORT int32_t a8chic(const double* point, const double* solid, int32_t words, int32_t* cls);
// The first point of a figure (its first 3D point list or face vertex;
// attribute brackets passed over, groups entered) against a solid that
// begins with a polyhedron (39); its faces are handed to the classifier
// plain (BooleansApi::avPlainFaces). *cls 0 when the solid is no
// polyhedron (no work done) or the figure holds no point. Statuses as
// a8chic, or those of the plain-face copy.
KV_EXPORT int32_t a8kcmn_av(const double* figure, int32_t figureWords, const double* solid, int32_t words,
                            int32_t* cls);
// Whether two figures touch: *result 1 when an element of A meets one of B
// within eps; otherwise 2 when B lies inside the polyhedron A, 3 when A lies
// inside the polyhedron B (the first record of a stream being 39), else 0.
// Attribute records and brackets' headers are passed over, groups entered.
// 0; 2 for a record of another kind (or one running past its stream); 3
// when a contact test fails; a8kcmn_av's status when the inside test fails.
KV_EXPORT int32_t a8ElemTouch(const double* a, int32_t aWords, const double* b, int32_t bWords, int32_t* result);

// Where a 2D stream lies against a closed polygon (n points of 2 doubles,
// box its a6Box2): *result 2 when every point, segment, polyline and face
// tested lies inside, 0 when all lie outside or nothing was tested, 1 when
// they disagree or one touches or crosses the boundary (a face surrounding
// the polygon crosses it). Containers and composite curves are entered;
// other records and 3D records are passed over. 0; 10 no work buffer; 2 a
// damaged stream; or the kernel's status (*result then not written).
KV_EXPORT int32_t a8kc2d(const double* stream, int32_t words, const double* polygon, int32_t n, const double* box,
                         int32_t* result);
// The same with the polygon's box computed here.
KV_EXPORT int32_t a8kc2dBox(const double* stream, int32_t words, const double* polygon, int32_t n, int32_t* result);

// ---- snap crossings -----------------------------------------------------------
// The cursor is read as x and y; distances are taken in plan; limit is a
// squared distance (azdmax: no limit). A result is 6 doubles: the point with
// its height on the first element, then with its height on the second. In a
// perspective window (the snap search's projection, SolidServices::aqSnapProj)
// records hold projected x, y and the eye-space depth z; 2D records are then
// read as points at the depth of the projection distance.

// The point at half the length of a polyline (3 doubles; z 0 in 2D). 1 when
// it has no segment, 10 no work buffer, or the kernel's code.
KV_EXPORT int32_t a8phco(const double* record, double* point);
// Two circles or arcs taken as full circles in plan: the crossing nearer the
// cursor (the first of the kernel's two on a tie). 1 when none qualifies.
KV_EXPORT int32_t a8SnapCrossCircles(const double* cursor, double limit, const double* a, const double* b,
                                     double* result);
// A segment or polyline against a circle or arc. 1 when none qualifies.
KV_EXPORT int32_t a8SnapCrossLineCircle(const double* cursor, double limit, const double* a, const double* b,
                                        double* result);
// Two segments or polylines; segment records (5) only offer crossings on
// themselves, polylines those of their segments' lines. 1 none, 10 no work
// buffer.
KV_EXPORT int32_t a8pilxx(const double* cursor, double limit, const double* a, const double* b, double* result);
// Two single segments, each the address of its first point (the second
// follows) with the code of the record it comes from. 2 parallel or
// coincident lines, 1 a crossing off a segment record or not placeable.
KV_EXPORT int32_t a8SnapCrossSegs(int32_t codeA, const double* a, int32_t codeB, const double* b, double* result);

KV_END_C

#ifdef __cplusplus
// The name the separation of solids calls the face pair test by.
inline int32_t a8FaceTouch(const double* a, const double* b, int32_t* touch) { return a8TouchFaceFace(a, b, touch); }
#endif
