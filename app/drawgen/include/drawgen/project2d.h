// Element streams in view coordinates brought onto the view plane, and the
// small stream helpers of the hidden-line passes.
//
// Results: 0 success; a failure is stored in azerr as well.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The 2D form of a 3D stream in view coordinates (z dropped) into out, at
// most capacity words, *outWords written. Faces with area become
// counter-clockwise 10026 faces, faces seen edge-on their merged outline
// segments; curves keep a radius whose sign is the side of their normal;
// degenerate lines, empty sets and empty source texts are left out. 0; 1 out
// too small; 2 an element runs past the stream (or nests past all sense);
// 3 no work memory; the stride table's and aemtol's failures pass through.
KV_EXPORT int32_t bhProject2D(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords);

// Makes every 2D face (10026) of the stream counter-clockwise in place,
// entering 2D sets (10035) and polyfaces (10038). A face of no area is
// reversed too. Stops at the first element that runs past the stream.
KV_EXPORT void bhFaceCcw(double* stream, int32_t words);

// 0 when the stream holds only attribute records, attribute pushes and pulls,
// sets, polyface and polyhedron headers (entered), polygons (124), spheres
// (128) and hatchings (130, 134, 136); 1 at the first other element (or one
// that runs past the stream).
KV_EXPORT int32_t bhAreaKindsOnly(const double* stream, int32_t words);

// Moves the start (end 1) or the end (any other value) of an arc element (3D
// code 11 or 2D 10011, header first) to point (3 or 2 doubles), keeping the
// arc's height over its chord. 0; 1 (azerr 1) when the chord or the circle
// through the three points cannot be formed, the arc unchanged.
KV_EXPORT int32_t bhArcEndMove(int32_t end, double* arc, const double* point);

KV_END_C
