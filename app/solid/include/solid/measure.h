// Areas: of closed outlines given as streams of boundary records, and of the
// faces and surfaces of figures.
//
// Lengths are 8-byte words, by value. Statuses: 0; 1 a table or work array
// is full; 2 a damaged stream; 10 no work buffer; or the status of the
// expansion engine when an expansion fails. A failure is also stored in
// azerr. The expansion options these routines change for a call are put
// back on every exit.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Signed area of a closed 2D outline (positive counter-clockwise): segments,
// polylines, arcs and elliptic arcs joined end to start, whole circles and
// ellipses as closed pieces of their own (the sign of the radius, or of the
// product of the radii, gives their sense); other records are expanded into
// polylines by the expansion engine.
KV_EXPORT int32_t a6lgs2(const double* stream, int32_t words, double* area);
// Area vector (normal times area) of a planar closed 3D outline.
KV_EXPORT int32_t a6lgs3(const double* stream, int32_t words, double* vector);

// Total area of the faces (25, 26, 65, either form) and surfaces (28, 29,
// 36, 40, expanded) of a figure; solids (32, 33, 37, 41) by their first
// member; sets, polyfaces, polyhedra and composites entered.
KV_EXPORT int32_t a8area(const double* stream, int32_t words, double* area);
// Seen along a unit direction: the area of the faces facing it and the area
// of the figure's silhouette. 0; 1 work array; 2 expansion; 3 projection; 4
// face table; 5 a union of loops failed.
KV_EXPORT int32_t a8care(const double* stream, int32_t words, const double* direction, double* facing,
                         double* silhouette);

// ---- lengths, volumes and centroids -------------------------------------------

// Total length of the curves of a stream (either form): polylines, circles
// and arcs exactly, ellipses and Bezier curves through their length
// routines, other curve kinds through a polyline at a chord tolerance of at
// most 10. *length is set to 0 first and holds what was summed so far on
// failure. 0; 10 when the conversion buffer cannot be had; or the failing
// length or conversion routine's status.
KV_EXPORT int32_t a8clen(const double* stream, int32_t words, double* length);

// Volume, surface area and length of a 3D figure: polyhedra as sums of
// pyramids over their faces, spheres, prisms, cylinders, cones and height
// solids by formula, other surfaces and solids through their expansion. The
// three sums start at 0; on failure they hold what was reached. 0; 10 when an
// expansion buffer cannot be had or the nesting passes 10 levels.
KV_EXPORT int32_t a8clvoTwin(const double* stream, int32_t words, double* volume, double* area, double* length);
// Area, volume and centroid of a 3D figure: the centroid is weighted by
// volume where the figure has volume (the volume then written, the area of
// faces outside polyhedra beside it), else by area (volume 0). 0; 2 when the
// figure has neither; 3 when the nesting passes 10 levels; 10 no buffer.
KV_EXPORT int32_t a8clvo(const double* stream, int32_t words, double* area, double* volume, double* centroid);
// The same computation with the volume and centroid alone.
KV_EXPORT int32_t a8clvoVolume(const double* stream, int32_t words, double* volume, double* centroid);

// ---- normals, rectangles and distances ------------------------------------------

// Whether the planar elements of a stream (texts and dimension lines, circles,
// arcs, ellipses, faces 25, hatchings) lie perpendicular to direction:
// *result bit 2 when some normal n has |direction x n|^2 <= 1e-10, bit 1
// when some has not; 0 when nothing was examined. flags skip kinds: 1 texts
// and dimensions, 2 circles and arcs, 4 ellipses, 8 faces, 16 hatchings;
// with flags 0 polyfaces and polyhedra are skipped whole. Attribute brackets
// are passed over with what they enclose; figure references are followed.
KV_EXPORT void a8NormalCheck(int32_t flags, const double* direction, const double* stream, int32_t words,
                             int32_t* result);
// *result 0 when the point-list record is a rectangle (four corners, an
// optional fifth point closing it within eps, sides of at least eps at right
// angles: |cos| < eps^2, planar in 3D), else 1; extra per-point values are
// ignored.
KV_EXPORT void a8IsRect(const double* record, int32_t* result);
// Distance of a point (dimension 2 or 3 coordinates) from the line through a
// segment or two-point polyline, from a point, from an infinite plane (24)
// or from a face's plane (25, 26). 2 for another record or form, an outline
// without a normal; 10 when the outline's approximation array cannot be had.
KV_EXPORT int32_t a8bd1(int32_t dimension, const double* point, const double* record, double* distance);

KV_END_C

#ifdef __cplusplus
// The name the sheet-figure folding calls the area and centroid by.
inline int32_t a8AreaCentroid(const double* s, int32_t w, double* area, double* centroid)
{
    double volume = 0;
    return a8clvo(s, w, area, &volume, centroid);
}
#endif
