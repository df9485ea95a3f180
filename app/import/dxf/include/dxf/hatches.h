// The HATCH converter: each external boundary path a face, written as a
// solid face, as a hatching with its pattern lines, or as a pattern
// hatching naming the drawing's own pattern that it equals.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The converter of dxf/entities.h with the pass counter: the external
// paths already made by earlier passes over the same HATCH. Each pass makes
// the face of the next path; the counter is non-zero after the call while
// paths are left (the dispatcher then reads the entity again) and 0 after
// the last. A group 91 promising more paths than the entity holds sets the
// run's warning. Counts (93, 78, 79) are checked against what follows:
// values beyond them are ignored with the warning, a negative count or one
// the groups do not fill drops the entity (29). 0; 5 no room; 10 the file
// ended; 29 a boundary that cannot be formed.
KV_EXPORT int32_t bdiHAT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer, int32_t* pass);

// The segments (5) and arcs (11) of one polyline path of n vertices (x, y
// lists, bulges, the elevation as z) in the object frame of the extrusion;
// the last vertex joins the first only when closed. 0; 5 no room; 29 no
// frame.
KV_EXPORT int32_t bdiHAT3(int32_t closed, const double* x, const double* y, const double* bulge,
                          const double* extrusion, double elevation, int32_t n, double* out, int32_t capacity,
                          int32_t* written);

// One edge of an edge path: type 1 line (first and second point), 2
// circular arc (centre, radius; a circle when it is the path's only edge),
// 3 elliptic arc (centre, major-axis end from it, ratio; the whole ellipse
// when alone), 4 spline (nothing). Angles in degrees, clockwise ones given
// as the file gives them. 0; 5 no room; 29 no frame.
KV_EXPORT int32_t bdHatchEdge(double start, double end, int32_t type, int32_t counterClockwise, int32_t edges,
                              double radius, const double* x, const double* y, const double* extrusion,
                              double elevation, double* out, int32_t capacity, int32_t* written);

KV_END_C

KV_BEGIN_C

// The boundary stream (paths of elements between separator words, each the
// two 32-bit values -130 and minus the path's flags) of *length words made
// in place into the face (25) of the path after the *pass already used: a
// lone circle or ellipse is its curve, other elements a closed composite
// (23) tidied into runs; its normal the extrusion. *pass rises by the faces
// made (none: *length 0). The style is not used for one path. 0; 14 no
// work area.
KV_EXPORT int32_t bdiHAT2(int32_t* pass, const double* extrusion, int32_t style, double* stream, int32_t* length);

KV_END_C
