// Clipping of 2D element streams to a region and the linking of the clipped
// pieces back into polylines and composite curves.
//
// The region is a 2D stream of boundary records with its box (see
// solid/region.h); the clippers cut at its segments, polylines and arcs, and
// classify each piece by its middle point with a8lcp2. The plain forms keep
// what lies inside the region, the Twin forms what lies outside. Lengths and
// capacities are 8-byte words, by value; input, region and output must not
// overlap. Statuses: 0 with *written set; 1 the output is full, *written then
// not set; 2 a damaged stream or an undecided point test; 10 no work buffer
// (or no memory for more cut points). A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- segments and polylines ------------------------------------------------------------
// One 2D segment record (10005): the pieces on the kept side, as segment
// records in order along it. With keepOnBoundary 1, pieces lying along the
// boundary are kept as well; a segment takes as many cut points as it
// crosses sides.
KV_EXPORT int32_t a8ClipSegment(int32_t keepOnBoundary, const double* segment, const double* region,
                                int32_t regionWords, const double* box, double* out, int32_t capacity,
                                int32_t* written);
KV_EXPORT int32_t a8ClipSegmentTwin(int32_t keepOnBoundary, const double* segment, const double* region,
                                    int32_t regionWords, const double* box, double* out, int32_t capacity,
                                    int32_t* written);
// One polyline record (10006, 10008, or 10014 taken as closed): its pieces
// joined again into open and closed polylines (10006, 10008).
KV_EXPORT int32_t a8lGCIL(const double* polyline, const double* region, int32_t regionWords, const double* box,
                          double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8lGCILTwin(const double* polyline, const double* region, int32_t regionWords,
                              const double* box, double* out, int32_t capacity, int32_t* written);
// a8lGCIL keeping pieces along the boundary.
KV_EXPORT int32_t a8lGCILOnBoundary(const double* polyline, const double* region, int32_t regionWords,
                                    const double* box, double* out, int32_t capacity, int32_t* written);
// The older direct cut of a polyline: the inside parts as open polylines.
KV_EXPORT int32_t a8lGCILDirect(const double* polyline, const double* region, int32_t regionWords,
                                const double* box, double* out, int32_t capacity, int32_t* written);
// The sides of a polyline record as segment records (10005), with the
// closing side of 10008 and 10014 unless the last point repeats the first.
KV_EXPORT int32_t a8PolylineToSegments(const double* polyline, double* out, int32_t capacity, int32_t* written);

// ---- circles, arcs, ellipses -----------------------------------------------------------------
// A circle or arc (10010, 10011): kept pieces as arcs (10011) or, whole, as
// a circle (10010). More than 496 cut points: 1.
KV_EXPORT int32_t a8ClipArc(const double* curve, const double* region, int32_t regionWords, const double* box,
                            double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8ClipArcTwin(const double* curve, const double* region, int32_t regionWords, const double* box,
                                double* out, int32_t capacity, int32_t* written);
// An ellipse or elliptic arc (10012, 10013): kept pieces as elliptic arcs
// (10013) or, whole, as an ellipse (10012).
KV_EXPORT int32_t a8ClipEllipse(const double* curve, const double* region, int32_t regionWords,
                                const double* box, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8ClipEllipseTwin(const double* curve, const double* region, int32_t regionWords,
                                    const double* box, double* out, int32_t capacity, int32_t* written);

// ---- linking ----------------------------------------------------------------------------------
// Segment records (5 words each) linked end to start into polylines: open
// chains as 10006, closed counter-clockwise chains as 10008 (a clockwise
// closed chain stays 10006, its last point repeating its first). Ends match
// within the kernel tolerance.
KV_EXPORT int32_t a8LTC(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written);
// Mixed 2D pieces linked into polylines, merged arcs, circles and composite
// curves (10022 open, 10023 closed).
KV_EXPORT int32_t a8LTCX(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written);
// The same with the kernel tolerance at 1e-6 for the call (restored after).
KV_EXPORT int32_t a8LTCFine(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8LTCXFine(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written);

// ---- streams ------------------------------------------------------------------------------------
// A 2D stream cut to the region: points, segments, polylines, circles,
// arcs, ellipses clipped; faces and the faces of hatchings through the loop
// kernel's face clip (passed on unchanged when it fails); sets, composite
// curves and polyfaces flattened; containers (10068) clipped inside; other
// records copied in place.
KV_EXPORT int32_t a8lGZ2IL(const double* stream, int32_t words, const double* region, int32_t regionWords,
                           const double* box, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8lGZ2ILTwin(const double* stream, int32_t words, const double* region, int32_t regionWords,
                               const double* box, double* out, int32_t capacity, int32_t* written);
// A planar 3D stream: converted into the local 2D coordinates of the system
// (a6CoordSys3, 12 doubles) with a8lTr32a, then clipped as above.
KV_EXPORT int32_t a8lGZIL(const double* system, const double* stream, int32_t words, const double* region,
                          int32_t regionWords, const double* box, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t a8lGZILTwin(const double* system, const double* stream, int32_t words, const double* region,
                              int32_t regionWords, const double* box, double* out, int32_t capacity,
                              int32_t* written);

KV_END_C

#ifdef __cplusplus
// The name other subsystems call the segment clip by.
inline int32_t a8LineInRegion(int32_t k, const double* s, const double* r, int32_t rw, const double* b, double* o,
                              int32_t c, int32_t* n)
{
    return a8ClipSegment(k, s, r, rw, b, o, c, n);
}
#endif
