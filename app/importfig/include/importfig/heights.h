// The 2.5D builders of the JWC and JWW imports: heights from height points
// under a figure's points, walls, pipes and ducts, columns, cones, helices,
// spheres, filled polygons and filled arcs with heights, and points moved
// onto a raise plane.
//
// A table of 2.5D points (height points or pipe points) is given as the
// import holds it: n layer keys (group * 16 + layer), n positions (x, y),
// the value lists one after the other, and n value counts. Points match a
// figure's point by layer key and a squared distance of 0.1 drawing units.
// The tables come from the drawing file: a damaged table or figure (negative
// counts, missing arrays, values that are not finite) is refused with 3
// (also in azerr) and nothing is written. 1 means the output room is too
// small; nothing useful is written then and the caller grows its area.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The arc parameters of a JWC or JWW arc or circle.
typedef struct ArcParams {
    double cx, cy;  // centre
    double cz;      // height of the curve's plane
    double r;       // first radius; its sign is kept in the record
    double ratio;   // second radius / first radius, exactly 1 for a circle
    double tilt;    // first axis from the X axis, radians
    double start;   // angles from the first axis; start == end: full curve
    double end;
} ArcParams;

// One curve record for the arc: arc (11, 15 words) or elliptic arc (13, 19
// words); start == end exactly passes on to FullCurveRecord. Normal (0, 0, 1),
// last word 1.0. 0, or 1 when room is smaller than the record.
KV_EXPORT int32_t ArcRecord(const ArcParams* arc, double* out, int32_t room, int32_t* written);
// The full circle (10, 12 words) or ellipse (12, 16 words) of the arc.
KV_EXPORT int32_t FullCurveRecord(const ArcParams* arc, double* out, int32_t room, int32_t* written);

// Moves the points of the segments, polylines and faces of a figure (sets,
// polyfaces, polyhedra and composites entered) onto the raise plane
// (a6Plane3: point, unit normal) along the plane's horizontal direction, in
// place. Circles, texts and stored normals stay. 0, or 3 when a record runs
// past the stream (nothing moved).
KV_EXPORT int32_t a8j2slant(const double* plane, double* stream, int32_t words);

// The wall-face switch of a8j2ah: faces between two wall points are written
// only while it is on (off at start).
KV_EXPORT void a8j2SetWallFaces(int32_t on);
KV_EXPORT int32_t a8j2WallFaces(void);

// Heights from the height points under the points of the segments (5) and
// polylines (6, 8) of a figure: lifted points, walls as a ruled surface
// (27), a ruled solid (31) or pieces. Other records are copied. *matched the
// index of the last height point used, -1 when none. 0, 1, 3, or 10 when
// work buffers cannot be had.
KV_EXPORT int32_t a8j2ah(int32_t layerKey, double baseHeight, const double* input, int32_t inputWords,
                         const int32_t* layerKeys, const double* positions, const double* values, const int32_t* counts,
                         int32_t n, int32_t* matched, double* out, int32_t capacity, int32_t* written);

// How a8j2pipe writes a pipe: 0 wire form, otherwise a surface; a positive
// mode also wraps a capped pipe in a polyhedron.
typedef int32_t PipeOutputMode;

// A pipe or duct along the line x0, y0, x1, y1 from the pipe points under its
// ends (5 values: height, width, height, twist, capped; 6 values: height,
// radius across, radius up, sides, twist, capped). 0, 1, 3, or 10.
KV_EXPORT int32_t a8j2pipe(PipeOutputMode mode, int32_t layerKey, double baseHeight, const double* line,
                           const int32_t* layerKeys, const double* positions, const double* values,
                           const int32_t* counts, int32_t n, double* out, int32_t capacity, int32_t* written);

// The 3D figure of an arc whose centre lies on a height point: lifted arc,
// column, frustum or cone (ruled surface 27 or side lines), lying cylinder
// (31), helices or spiral treads. *matched the point used, -1 when none. 0,
// 1, 3, or the failing curve division's code.
KV_EXPORT int32_t ArcHeights(int32_t layerKey, double baseHeight, const ArcParams* arc, const int32_t* layerKeys,
                             const double* positions, const double* values, const int32_t* counts, int32_t n,
                             int32_t* matched, double* out, int32_t room, int32_t* written);

// A sphere (128) or spheroid (revolution solid 33 of a half ellipse) for an
// arc whose centre lies on a height point of one to three values; written 0
// when none. 0, 1 or 3.
KV_EXPORT int32_t a8j2sphere(int32_t layerKey, double baseHeight, const ArcParams* arc, const int32_t* layerKeys,
                             const double* positions, const double* values, const int32_t* counts, int32_t n,
                             double* out, int32_t room, int32_t* written);

// A filled polygon (face 25 of at most 18 words) given the heights of the
// points under its corners, and a second face at the top heights when every
// corner has one; out may be the face's own place. 0, 1, 2 not a face, 3.
KV_EXPORT int32_t SolidFaceHeights(int32_t layerKey, double baseHeight, const double* face, int32_t faceWords,
                                   const int32_t* layerKeys, const double* positions, const double* values,
                                   const int32_t* counts, int32_t n, double* out, int32_t room, int32_t* written);
// A four-point face (17 words) in place: its normal when planar, else two
// triangles cut clear of the first lowest corner (28 words). 0, 1 or 3.
KV_EXPORT int32_t QuadrilateralSplit(double* face, int32_t room, int32_t* written);

// A filled arc's face (25) of kind 0 sector, 1 segment, 2 ring, 3 ring of
// constant band, 4 corner piece; arc: the ArcParams then the inner radius
// w. 0, 1, or 3 (a kind outside 0..4, a corner piece with parallel end
// tangents).
KV_EXPORT int32_t FilledArcFace(int32_t kind, const double* arc, double* out, int32_t room, int32_t* written);
// The filled arc with the heights of the height point under its centre: a
// face, two faces (column), a face and an apex (cone) or a lying cylinder
// (31; only a full disc of kind 0 can lie, others are refused with 3).
KV_EXPORT int32_t FilledArcHeights(int32_t kind, int32_t layerKey, double baseHeight, const double* arc,
                                   const int32_t* layerKeys, const double* positions, const double* values,
                                   const int32_t* counts, int32_t n, double* out, int32_t room, int32_t* written);

// The JWW readers' name of the arc parameters.
typedef ArcParams JwwArcRecord;

KV_END_C

#ifdef __cplusplus
// The names the JWC and JWW readers call these by.
inline int32_t a8ArcElement(const ArcParams* a, double* out, int32_t room, int32_t* written)
{
    return ArcRecord(a, out, room, written);
}
inline int32_t a8j2arc(int32_t key, double base, const ArcParams* a, const int32_t* keys, const double* pos,
                       const double* values, const int32_t* counts, int32_t n, int32_t* matched, double* out,
                       int32_t room, int32_t* written)
{
    return ArcHeights(key, base, a, keys, pos, values, counts, n, matched, out, room, written);
}
inline int32_t a8j2disc(int32_t kind, int32_t key, double base, const double* a, const int32_t* keys, const double* pos,
                        const double* values, const int32_t* counts, int32_t n, double* out, int32_t room,
                        int32_t* written)
{
    return FilledArcHeights(kind, key, base, a, keys, pos, values, counts, n, out, room, written);
}
inline int32_t a8j2solid(int32_t key, double base, const double* face, int32_t words, const int32_t* keys,
                         const double* pos, const double* values, const int32_t* counts, int32_t n, double* out,
                         int32_t room, int32_t* written)
{
    return SolidFaceHeights(key, base, face, words, keys, pos, values, counts, n, out, room, written);
}
#endif
