// Curve tessellation: the chord tolerance, and circles, arcs, ellipses,
// Bezier curves, splines and NURBS curves turned into point lists.
//
// Tolerance model (AgOptions numbers): real 101 the base tolerance, real 112
// the alternative base (taken while int 2 is 1 and it is not 0), real 100
// the current tolerance (base times the element's factor), real 105 the
// chord factor k, int 10 at least 8 chords on a full circle. An element's
// tolerance factor: > 0 multiplies the base, 0 counts as 1, < 0 (circles,
// arcs, ellipses) a fixed chord count of round(|factor|), at most 600.
//
// Records (doubles): 2D arc start 2, end 2, centre 2, signed radius, factor;
// 2D circle start 2, centre 2, radius, factor; 3D arc start, end, centre,
// radius, unit normal, factor; 3D circle start, centre, radius, normal,
// factor; plan arc with a height ramp start, end, centre (x, y used),
// radius, factor, start height, end height. Start equal to end: full turn.
// A positive radius runs counter-clockwise about the normal (+z in 2D).
//
// Converters write into the caller's array: capacity and written count in
// doubles. The first and last points are the stored ends, bit for bit.
// Statuses, also left in azerr: 1 the output is full (written holds what
// fitted), 2 a fixed chord count of 0 or an arc of more than
// kAgArcPointsMost points (nothing written), 10 no work buffer, 12 a radius
// or semi-axis not above the length tolerance (nothing written).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The most points an arc is flattened into: a tolerance far below the
// radius asks for counts no drawing shows, which would only fill every
// buffer a growing caller offers.
enum { kAgArcPointsMost = 1 << 20 };

// ---- tolerance and arcs ----
// Sets real 100 for an element's factor x and returns the Bezier and
// surface sampling step: real 100 * k * 6.
KV_EXPORT void agSetCurveTol(double x, double* step);
// Chord count of an arc of that radius and sweep (radians) at real 100 * k.
KV_EXPORT void agArcSegCount(double radius, double sweep, int32_t* n);
// 2D arc to n + 1 points (2 doubles each), inscribed.
KV_EXPORT int32_t agArcToPoints(const double* arc, double* out, int32_t capacity, int32_t* written);
// The same circumscribed: the start, n vertices whose segments touch the
// arc, the end.
KV_EXPORT int32_t agArcToPointsOuter(const double* arc, double* out, int32_t capacity, int32_t* written);
// A 2D circle record as a full-turn arc.
KV_EXPORT int32_t agArcToPointsCopy(const double* circle, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agCircleToPoints(const double* circle, double* out, int32_t capacity, int32_t* written);
// 3D arc and circle to points (3 doubles each).
KV_EXPORT int32_t agArc3ToPoints(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agArc3ToPointsCopy(const double* circle, double* out, int32_t capacity, int32_t* written);
// 3D arc and circle to point and unit tangent (6 doubles a point); all or
// nothing: an exact fit counts as full (1).
KV_EXPORT int32_t agArc3ToPointsTan(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agArc3ToPointsTanCopy(const double* circle, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agArcToPointsTan(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agArcToPointsTanCopy(const double* circle, double* out, int32_t capacity, int32_t* written);
// Plan arc with a height ramp to 3D points, the height stepped evenly.
KV_EXPORT int32_t agrdv3vTwin(const double* arc, double* out, int32_t capacity, int32_t* written);
// The same as one open polyline with vectors (code 7, header included):
// points and unit tangents of the ramped arc; written = 1 + 6 per point.
KV_EXPORT int32_t agrdv3v(const double* arc, double* out, int32_t capacity, int32_t* written);

// ---- ellipses ----
// Records (doubles): 2D elliptic arc start 2, end 2, centre 2, a (signed:
// the sense of travel), b, unit axis 2, factor; 2D ellipse start 2, centre
// 2, a, b, axis 2, factor; 3D elliptic arc start, end, centre, a, b, axis,
// unit normal, factor; 3D ellipse start, centre, a, b, axis, normal,
// factor. a lies along the axis, b along normal x axis (axis turned +90
// degrees in 2D). The chord count is that of the circle of radius |a|.
// Status 12 writes 0 in written.
KV_EXPORT int32_t agEllArcToPoints(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agEllArcToPointsOuter(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agEllArcToPointsCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agEllArc3ToPoints(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agEllArc3ToPointsCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agEll3ToPointsCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written);
// Point and unit tangent (towards increasing eccentric angle, whatever the
// sign of a): 4 doubles a point in 2D, 6 in 3D; all or nothing (an exact
// fit is delivered).
KV_EXPORT int32_t agodvnv(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agodvnvCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agodvnvTwin(const double* ellipse, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agodv3v(const double* arc, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agodv3vCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written);

// ---- cubic Bezier curves ----
// Segment: P0..P3, 8 doubles in 2D, 12 in 3D. Element (16 open, 17 closed,
// 2D 10016, 10017): header, tolerance factor, counts (m, 0), m segments
// (each stores its four points). Patch group (56): counts (m, n), m x n
// patches of 16 points; patch m * iv + iu, point 4j + i weighted B_i(s) B_j(r).
// Counts record: the counts word and the points after it. Global parameter
// u in [0, m]: below 1e-10 segment 0 at t 0, above m - 1e-10 segment m - 1
// at t 1, else segment int(u).
KV_EXPORT void agBezPoint2d(double* out, const double* segment, double t);
KV_EXPORT void agBezPoint(double* out, const double* segment, double t);
// 100 times |B(0.505) - B(0.495)|: about the length at mid-curve speed.
KV_EXPORT void agBezMidSpeed2d(double* speed, const double* segment);
KV_EXPORT void agBezMidSpeed(double* speed, const double* segment);
// Arc length by Simpson doubling to within 0.001 x; 0, or 4 when it does not
// converge (x <= 0 never does).
KV_EXPORT int32_t agBezLength2d(double* length, double x, const double* segment);
KV_EXPORT int32_t agBezLength(double* length, double x, const double* segment);
// de Casteljau halves at t; the segment may be either output.
KV_EXPORT void agBezSplitSeg2d(double* left, double* right, const double* segment, double t);
KV_EXPORT void agBezSplitSeg(double* left, double* right, const double* segment, double t);
// degree + 1 Bernstein values at t; 2 for a degree outside 0..9.
KV_EXPORT int32_t agBernstein(double* values, double t, int32_t degree);
KV_EXPORT double agVecLen3(const double* v);
// Unit length in place when |v| >= 1e-10, else unchanged.
KV_EXPORT void agVecNorm3(double* v);
KV_EXPORT void agVecCross3(const double* a, const double* b, double* out);
// kind 0 the point, 1 the unit tangent (curves) or unit normal (56); 4 an
// unknown code or bad counts, 6 a tangent or normal below 1e-10, 8 codes
// 55 and 57 and other kinds.
KV_EXPORT int32_t agBezEval(double* out, int32_t code, const double* data, double u, double v, int32_t kind);
// The record: a word whose low int32 is the code, then the counts record.
KV_EXPORT int32_t agBezEvalRec(double* out, const double* record, double u, double v, int32_t kind);
// A whole element (header, factor, counts, points).
KV_EXPORT int32_t agBezEvalElem(double* out, const double* element, double u, double v, int32_t kind);
KV_EXPORT int32_t amcBezierPoint(double* out, const double* element, double u, double v, int32_t kind);
// Sum of the segments' lengths; 4 not a Bezier curve or no segment.
KV_EXPORT int32_t agBezElemLength(const double* element, double x, double* length);
KV_EXPORT int32_t agBezierLength(const double* element, double x, double* length);
// An element as one polyline with unit tangents (7 open, 9 closed; 2D
// 10007, 10009): per segment speed / step + 1 samples (4..600), step the
// third value of the step record unless its first or second is 0 (then
// 1). written in words, header included. 1 full, 4 bad element, 6 an
// evaluation failed.
KV_EXPORT int32_t agBezToPointsTan(double* out, int32_t capacity, int32_t* written, const double* element,
                                   const double* stepRecord);
KV_EXPORT int32_t agBezToPointsTan2d(double* out, int32_t capacity, int32_t* written, const double* element,
                                     const double* stepRecord);
KV_EXPORT int32_t agBez2ToPointsTan(double* out, int32_t capacity, int32_t* written, const double* element,
                                    const double* stepRecord);

// ---- cutting Bezier curves ----
// The nearest parameter t of a point on one segment: 0 within limit, -1
// farther (t still written), 8 none found (t untouched).
KV_EXPORT int32_t agBezSegNearest(const double* point, double limit, const double* segment, double* t);
KV_EXPORT int32_t agBezSegNearest2d(const double* point, double limit, const double* segment, double* t);
// Cuts a Bezier element (length words, header included) at the curve
// points nearest to count points (at most 100; 3 or 2 doubles each) into
// consecutive open pieces (16 or 10016, the source's factor) written one
// after the other (written words). count <= 0 copies the element as it is.
// 1 full or too many points, 4 not a curve of the dimension or a limit
// <= 0, 8 no nearest point. The element's factor word is borrowed while it
// runs and put back on every exit.
KV_EXPORT int32_t agBezSplitAt(const double* points, int32_t count, double limit, double* element, int32_t length,
                               double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agBezSplitAt2d(const double* points, int32_t count, double limit, double* element, int32_t length,
                                 double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agBezierSplit3(const double* points, int32_t count, double limit, double* element, int32_t length,
                                 double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agBezierSplit2(const double* points, int32_t count, double limit, double* element, int32_t length,
                                 double* out, int32_t capacity, int32_t* written);

// ---- interpolating splines ----
// The C2 cubic through n points (dim 2 or 3 doubles each), chord-length
// parameters, as Bezier control points (4 points a segment, joints stored
// twice; written doubles). start: 0 or 1 natural, 3 closed, else the given
// start tangent (ends[0..2]); end: 0 or 1 natural, else the given end
// tangent (ends[3..5]). Points within the length tolerance of the previous
// one kept are dropped. 9 fewer than two distinct points, too small an out
// or a singular closed system, 20 no work buffer.
KV_EXPORT int32_t amcpnt(int32_t dim, const double* points, const double* ends, int32_t start, int32_t end,
                         int32_t n, double* out, int32_t* written, int32_t capacity);
// The natural open spline as a Bezier element (16; 10016 in 2D) with
// factor 1.0; capacity and written in words; 1 on any failure.
KV_EXPORT int32_t amcOpenSpline(int32_t dim, const double* points, int32_t n, double* out, int32_t capacity,
                                int32_t* written);
// The closed spline as element 17 (10017), 16 when exactly two points are given.
KV_EXPORT int32_t amcClosedSpline(int32_t dim, const double* points, int32_t n, double* out, int32_t capacity,
                                  int32_t* written);
// Reverses n points (in place allowed); the new start tangent is minus the
// old end tangent and the reverse.
KV_EXPORT void agReversePointsTangents(int32_t dim, int32_t n, const double* points, const double* startTangent,
                                       const double* endTangent, double* outPoints, double* outStart,
                                       double* outEnd);

// ---- curve display ----
// The display control record (amcDisplayControl), 7 doubles owned by the
// caller: 0 use flag (0: the defaults for everything), 1 patch meshing
// mode (curves: 0 takes the default step), 2 sampling step (target chord
// for curves, tolerance for patch meshing), 3 vertex-normal flag, 4 unused,
// 5 face-normal flag, 6 unused. Curves take field 2 when fields 0 and 1
// are both non-zero, else the default step. Routines that flatten one
// curve read fields 0-2 only.
struct AmcDisplayDefaults {
    double mode, step, vertexNormals, faceNormals, zero;
};
KV_EXPORT extern const struct AmcDisplayDefaults amcDisplayDefaults;
// Bezier elements (10016, 10017 / 16, 17) to one polyline (10006, 10008 /
// 6, 8): uniform steps of speed / step + 1 (4..600) a segment, or with int
// option 9 = 1 adaptive against (real 100 * real 105)^2. room and written
// in words, header included. 1 full, 4 bad element or (adaptive) a first
// control leg within the length tolerance, 6 the evaluator failed.
KV_EXPORT int32_t agBezToPath2d(double* out, int32_t room, int32_t* written, const double* element,
                                const double* record);
KV_EXPORT int32_t agBezToPolyline(double* out, int32_t room, int32_t* written, const double* element,
                                  const double* record);
KV_EXPORT int32_t agBezToPath(double* out, int32_t room, int32_t* written, const double* element,
                              const double* record);
// A stream with its curves flattened: Bezier curves to polylines, curves
// through points (55) to splines to polylines, patch groups (56) and point
// grids (57) through the surface displays, everything else copied (2 when
// a copy does not fit). written words; the converters' statuses passed on.
KV_EXPORT int32_t amcdsp(const double* record, const double* in, int32_t inWords, double* out, int32_t capacity,
                         int32_t* written);

// ---- work-plane grid lines ----
// The grid record (19 doubles): word 0 unread, origin, X axis, Y axis,
// normal, visible range x0, y0, x1, y1 in plane coordinates, pitches dx,
// dy. Infinite planes (24: a point and the unit normal) become the segment
// (5) in which they cut the work plane, clipped to the range snapped one
// pitch outward; a plane giving no segment writes nothing; other elements
// are copied. written words; 1 when out is full or the kernel's line
// crossing fails (written not set).
KV_EXPORT int32_t agExpandGridLines(const double* in, int32_t inWords, const double* grid, double* out,
                                    int32_t capacity, int32_t* written);
// The grid division factor (integer option 23).
KV_EXPORT void agSetGridDivision(int32_t n);
KV_EXPORT int32_t agGetGridDivision(void);
// Two stored work-plane normals (slot 0, or 1 for any other value) and the
// active one: storing into the active slot (0 at start) also sets it.
KV_EXPORT void agSetPlaneNormal(int32_t slot, const double* normal);
KV_EXPORT int32_t agSelectPlaneSlot(int32_t slot);
KV_EXPORT extern double agWorkPlaneNormal[3];  // (0, 0, 1) at start
KV_EXPORT extern double agMarkPlaneNormal[3];  // the same three doubles
KV_EXPORT extern double AgWorkPlaneNormal[3];  // the same three doubles
// Tests: the normals and the active slot back to their start.
KV_EXPORT void agResetPlaneNormals(void);
// The active normal as a mark or a marker takes its plane from it, counted:
// what was drawn with it depends on the window whose binding set it.
KV_EXPORT const double* agTakePlaneNormal(void);
KV_EXPORT int32_t agPlaneNormalTakes(void);

// ---- dimension value-text anchors ----
// Elements as stored (word 1's second int32 n: the value text's attribute
// words, then its frame). Anchors are 3 doubles (2 in the 2D forms);
// count is in words and 0 on every failure; 5 an element of another kind
// or too short for its layout.
// Whether an edited linear dimension (149 wrappers entered) still measures
// the same two points: same 0 or 1; 2 when not both two-point linear
// dimensions of one form.
KV_EXPORT int32_t agLinDimSamePoints(const double* before, const double* after, int32_t* same);
// Whether the linear dimension two figure references wrap (their payloads
// from the word after the header, words readable; pushes passed over, 149
// entered) has a definition point moved by more than the length tolerance:
// moved 0 or 1. 0; 2 (azerr 2) when the payloads do not hold linear
// dimensions of one form and point count.
KV_EXPORT int32_t agRefDimMoved(const double* before, int32_t beforeWords, const double* after, int32_t afterWords,
                                int32_t* moved);
// An anchor per segment (mode 1) or per segment whose first point is
// shown: the hand-placed position, else above the middle of the feet on
// the dimension line by the text offset. 1 out full (capacity words), 9 an
// extension line not meeting the dimension line.
KV_EXPORT int32_t agLinDimTextPos3(int32_t mode, const double* element, double* out, int32_t capacity,
                                   int32_t* count);
KV_EXPORT int32_t agLinDimTextPos(int32_t mode, const double* element, double* out, int32_t capacity,
                                  int32_t* count);
KV_EXPORT int32_t agDimTextPoints(int32_t mode, const double* element, double* out, int32_t capacity,
                                  int32_t* count);
KV_EXPORT int32_t agDimTextPoints2(int32_t mode, const double* element, double* out, int32_t capacity,
                                   int32_t* count);
// The value text's anchor of an angular dimension: 9 lines not meeting in
// one point; 3D also the status of the value text or its extent.
KV_EXPORT int32_t agAngDimTextPos3(const double* element, double* out, int32_t* count);
KV_EXPORT int32_t agAngDimTextPos(const double* element, double* out, int32_t* count);
// Diameter (142) and radius (143) dimensions.
KV_EXPORT int32_t agDiaDimTextPos3(const double* element, double* out, int32_t* count);
KV_EXPORT int32_t agDiaDimTextPos(const double* element, double* out, int32_t* count);

// ---- the chord factor in the settings file (record 20039) ----
// Writes the record (2 words) at buffer; used is 2 also when room < 2 (1).
KV_EXPORT int32_t agPutCurveFactor(double* buffer, int32_t room, int32_t* used);
// Takes k from the last whole record 20039 of a run of settings records
// (words long); a damaged record ends the walk, a non-finite value is refused.
KV_EXPORT void agLoadCurveFactor(const double* records, int32_t words);
KV_EXPORT int32_t agSaveChordTolerance(double* buffer, int32_t room, int32_t* used);
KV_EXPORT int32_t agCurveFactorSave(double* buffer, int32_t room, int32_t* used);
KV_EXPORT void agCurveFactorLoad(const double* records, int32_t words);

KV_END_C

KV_BEGIN_C

// ---- bicubic patch group display ----
// A patch group (56) as a polyface (38) of triangles or quadrilaterals with
// optional vertex and face normals, on a uniform grid (modes 1, 2) or an
// adaptive one (3, 4) of at most 271 x 271 samples. The record (see
// amcDisplayControl) in use gets 4.0 stored in its mode field. room and
// written in words. 1 more than 271 adaptive columns or rows, 2 the output
// cannot hold one cell, 4 a bad element, 8 mode 5 or more, 10 no grid
// buffer, else the evaluator's status. Degenerate faces are left out and
// azerr is put back on success.
KV_EXPORT int32_t amcds3(double* out, int32_t room, int32_t* written, const double* element, const double* record);
// A point-grid surface (57: m rows of n points) by integer option 17: 1 a
// curve through every row and every column; 0 a mesh sampled from
// interpolating splines, f samples a span (f from the first span and the
// chord tolerance), written as the mesh (53) itself when integer option 0 is
// set, else turned into faces by the generators' agsmsh; other values write
// nothing. The record is not used. room and written in words. 1 the output
// cannot hold it, 5 a damaged element, 6 an evaluation failed, 10 no work
// buffer, else the spline's (9, 20) or agsmsh's status.
KV_EXPORT int32_t amcds5(double* out, int32_t room, int32_t* written, const double* element, const double* record);
KV_EXPORT int32_t amcAdaptGrid(double* out, int32_t room, int32_t* written, const double* element,
                               const double* record, double* grid);
// One face of cell (i, j) (1-based) of the sample grid (271 columns of 6
// doubles a sample: point, normal): type 0 triangle A B C, 1 A C D, 2 the
// quadrilateral. size = words written. 1 no room, 2 another type, 6 a
// degenerate face or vertex normal.
KV_EXPORT int32_t amcGridFace(double* out, int32_t room, int32_t* size, int32_t i, int32_t j, int32_t type,
                              int32_t vn, int32_t fn, const double* grid);
// Chords one cubic control polygon (12 doubles) needs at tolerance t: 1..25.
KV_EXPORT void amcCubicSegs(int32_t* count, const double* polygon, double t);
// Distance and squared distance of a point from a line (point, direction);
// 0 for a direction of no length.
KV_EXPORT double agLineDist(const double* point, const double* line);
KV_EXPORT double agLineDist2(const double* point, const double* line);
// Rounds halves away from zero.
KV_EXPORT int32_t agRoundInt(double x);

KV_END_C

KV_BEGIN_C

// ---- defining curves to Bezier form ----
// Segments (5), arcs (11, 10011) and circles (10, 10010) as stored-form
// Bezier curves: 16 / 10016 of quarter-turn segments at most, circles 17 /
// 10017 of four; the element's tolerance factor kept (1.0 for a segment).
// capacity and written in words. 4 a degenerate segment (squared length
// below 1e-10), arc angle, radius or normal; segment: 2 no room; arc and
// circle: 1 no room.
KV_EXPORT int32_t amsSegToBezier(double* out, int32_t capacity, int32_t* written, const double* element);
KV_EXPORT int32_t amsArcToBezier(double* out, int32_t capacity, int32_t* written, const double* element);
KV_EXPORT int32_t amsCircleToBezier(double* out, int32_t capacity, int32_t* written, const double* element);
// A run of curve elements converted one after the other; Bezier curves
// copied (2 when one does not fit), point lists (55) through the open
// spline; 5 another code or a record too short; a converter's status.
KV_EXPORT int32_t amsCurvesToBezier(const double* list, int32_t count, double* out, int32_t capacity,
                                    int32_t* written);
// A special surface (58-63) with every defining curve converted; 61 and 62
// keep their axis words (and 61 its trailing angle). 1 no room for those
// words, 5 another code, 13 any conversion failure.
KV_EXPORT int32_t amsPrepSurface(const double* element, int32_t words, double* out, int32_t capacity,
                                 int32_t* written);
// The same under its other name.
KV_EXPORT int32_t amSurfaceCurveConvert(const double* element, int32_t words, double* out, int32_t capacity,
                                        int32_t* written);

// ---- special surfaces to patch groups ----
// Surface parameters: use 0 takes every default; else each pair whose mode
// is 0 takes its default (mode 1, value 1.0). Modes round half away from
// zero and must lie in 1-3, values be at least 0. Only the matching mode
// (how two curves are brought to one segment structure: 1 equal counts or
// 4, 2 equal counts or as 3, 3 re-divided at the union of their length
// breakpoints) has an effect.
typedef struct SurfaceParams {
    double use, modeA, valueA, matchMode, matchValue, modeC, valueC;
} SurfaceParams;
KV_EXPORT extern const SurfaceParams amsDefaultParams;

// Every special surface (58-63) of a stream replaced by one patch group
// (56); other elements copied as they are stored. Curves arrive in stored
// form (prepared by amsPrepSurface). 0; 2 no room for a copied element or
// more than 10 nested surfaces; 4 a surface with the wrong number of
// curves; 5 a damaged record; 10 no work buffer; else the evaluator's.
KV_EXPORT int32_t ammsrf(const SurfaceParams* params, const double* stream, int32_t count, double* out,
                         int32_t capacity, int32_t* written);
// Bezier curves (16, 17) from stored to working form (no tolerance factor,
// count 12N + 1) and back (factor 1.0), enclosing surfaces recounted; 2D
// curves copied. 0; 1 output full; 2 more than 10 nested surfaces; 5 a
// damaged record.
KV_EXPORT int32_t amsToWorkForm(const double* src, int32_t count, double* dst, int32_t capacity, int32_t* written);
KV_EXPORT int32_t amsToStoreForm(const double* src, int32_t count, double* dst, int32_t capacity, int32_t* written);
// The Bezier curves lying directly in a payload (nested surfaces passed
// over). 0; 1 more than max; 5 a damaged record.
KV_EXPORT int32_t amsListCurves(const double* payload, int32_t count, const double** list, int32_t max,
                                int32_t* found);
// A control net of rows x n points as open polylines (6): one per row,
// then one per column; 1 (nothing written) when they do not fit. The sparse
// form takes every second point (and the last) along rows and / or columns.
KV_EXPORT int32_t amsNetLines(const double* points, int32_t n, int32_t rows, double* out, int32_t capacity,
                              int32_t* written);
KV_EXPORT int32_t agGridPolylines(const double* points, int32_t n, int32_t rows, double* out, int32_t capacity,
                                  int32_t* written);
KV_EXPORT int32_t amsNetLinesSparse(const double* points, int32_t n, int32_t rows, int32_t sparseRows,
                                    int32_t sparseColumns, double* out, int32_t capacity, int32_t* written);

// The evaluators (curves in working form, open, 1-90 segments; an absent
// optional curve is a zero word): one patch group (48RC + 2 words) at out.
// 2 it does not fit; 3 (translational sweep) or -1 (the others) a bad
// parameter; 4 a curve missing or unusable, curves that cannot be matched,
// degenerate geometry; 10 no work buffer; else the tangent evaluation's.
// Path (58): profiles carried along it; planar path (59): profiles turned
// with its frame; two rails (60); revolution (61, 62) about the axis record
// (A, B, angle); boundary (63) from c1/c2 and c3/c4.
KV_EXPORT int32_t amsTransSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                                const double* path, const double* start, const double* end);
KV_EXPORT int32_t amsPlaneSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                                const double* path, const double* start, const double* end);
KV_EXPORT int32_t amsRailSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                               const double* railA, const double* railB, const double* start, const double* end);
KV_EXPORT int32_t amsRevolve(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                             const double* axis, const double* start, const double* end);
KV_EXPORT int32_t amsBoundary(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                              const double* c1, const double* c2, const double* c3, const double* c4);

// Curve matching in place (1082-double buffers; Q absent: a copy of P).
// 3 a mode outside 1-3; 4 not matchable.
KV_EXPORT int32_t amsMatchCurves(double* P, double* Q, int32_t mode);
// Cumulative mid-speed lengths of the segments, then a 0; 4 not a Bezier
// curve or no segment.
KV_EXPORT int32_t amsSegLengths(double* L, const double* curve);
// Frames: 4 x 4, rows x, y, z axes (fourth entry 0) and origin (1).
KV_EXPORT void amsFrameSet(double* frame, const double* x, const double* y, const double* z, const double* origin);
KV_EXPORT void amsFramePoint(const double* frame, double* point);
KV_EXPORT void amsFramePoints(const double* frame, double* points, int32_t n);
KV_EXPORT void amsCopyFrame(double* to, const double* from);
KV_EXPORT void amsTranspose4(double* matrix);
// Inverse of a frame whose axes are orthogonal and of one length.
KV_EXPORT void amsFrameInverse(double* frame);
// The frame across two rails at control point (i, k) of rail A, scaled by
// the rails' distance over their starting distance; 4 rails meeting.
KV_EXPORT int32_t amsRailFrame(double* frame, const double* railA, const double* railB, int32_t i, int32_t k);
// Unsigned angle (0 for a vector shorter than 1e-10), and the angle from a
// to b about n.
KV_EXPORT double amsVecAngle(const double* a, const double* b);
KV_EXPORT double amsSignedAngle(const double* a, const double* b, const double* n);

KV_END_C
