// Element snaps of the point input, from one display record: the nearest
// vertex, midpoint, crossing, point on an element and point on a face.
//
// The cursor is read as x and y; distances are measured in plan. The display
// record is its first record and, up to the end of its count, the records
// that follow it (containers bring their members). 2D records (codes above
// 10000) give results with z 0. The window's projection comes from the snap
// search (SolidServices::aqSnapProj): in perspective, 3D display points hold
// projected x, y and their depth z. A candidate wins only when strictly
// closer than the best so far, which starts at the tolerance: nothing at or
// beyond the tolerance is returned. Failures are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The nearest vertex or end point (tolerance squared). With endsOnly 1 an
// open polyline offers its two ends only and a closed one none. 0; -3 none
// closer than the tolerance; -2 a kind it does not take (circles among them).
KV_EXPORT int32_t a8SnapVertex(const double* cursor, double tolerance2, const double* record, int32_t endsOnly,
                               double* out);
// The nearest midpoint: of segments, of each polyline side (mode not 1), the
// half-length point of an open polyline (mode 1), of arcs and of approximated
// elliptic arcs and Bezier curves. In perspective the true 3D midpoint is
// projected. 0; 1 none found; 10 no work buffer.
KV_EXPORT int32_t a8phxx(const double* cursor, double tolerance2, const double* record, int32_t mode, double* out);
// The nearest crossing of two lines, segments, polylines, circles or arcs: 6
// doubles (the point with the height of a, then with that of b). 2 for other
// kinds; otherwise the crossing test's status (1 none).
KV_EXPORT int32_t a8SnapCross(const double* cursor, double tolerance2, const double* a, const double* b,
                              double* out);
// The nearest crossing of a polyline with itself (consecutive sides left
// out): 6 doubles. 0; 1 none; 10 no work buffer.
KV_EXPORT int32_t a8pix1(const double* cursor, double tolerance2, const double* record, double* out);
// The nearest point on the lines, polylines, circles, arcs and ellipses of
// the record (tolerance as a length). 0; 1 nothing within the tolerance.
KV_EXPORT int32_t a8SnapOnElement(const double* cursor, double tolerance, const double* record, double* out);
// The nearest point of one segment (a to b, dimension 2 or 3) when its plan
// distance squared is not above best: 0, out and *bestOut written; 1 when
// farther; in perspective 9 when the eye ray misses the segment or meets it
// at the eye, 8 when the lines do not meet in a point.
KV_EXPORT int32_t a8SnapOnSegment(int32_t dimension, const double* cursor, double best, const double* a,
                                  const double* b, double* out, double* bestOut);
// The point of the first face under the cursor: its plane's height there
// (the first vertex's height for a face seen edge-on). 0; 1 no face under
// the cursor; 10 no work buffer. The tolerance is not used.
KV_EXPORT int32_t a8psxx(const double* cursor, double tolerance, const double* record, double* out);

KV_END_C

#ifdef __cplusplus
// The names the snap search calls these routines by.
inline int32_t a8NearestVertex(const double* c, double t2, const double* r, int32_t ends, double* out)
{
    return a8SnapVertex(c, t2, r, ends, out);
}
inline int32_t a8NearestOnElem(const double* c, double t, const double* r, double* out) { return a8SnapOnElement(c, t, r, out); }
inline int32_t a8CrossPrims(const double* c, double t2, const double* a, const double* b, double* out)
{
    return a8SnapCross(c, t2, a, b, out);
}
#endif
