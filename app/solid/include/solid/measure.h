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

KV_END_C
