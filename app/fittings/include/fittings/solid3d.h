// The fittings as solids for the 3D views: sill boxes, frame plates, leaf
// frames and panels, lattice bars and the boxes filling an opening, coloured
// through attribute brackets (left out in attribute mode 1).
//
// Local frame: origin the middle of the opening's bottom edge, x along the
// wall (the opening spans -W/2 .. W/2), y across it, z up (0 .. H). D is the
// wall depth. Each generator takes its arguments, the output position, the
// capacity in words and an out-parameter for the words written from its own
// start; 0, or 1 (azerr 1, nothing counted, the attribute stack as before)
// when any piece does not fit.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Framed leaves: sill, frame, leaf frames in their own brackets, then the
// leaves' panels outside them.
KV_EXPORT int32_t fit3DSingleLeaf(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DDoubleLeaf(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DSliding2(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DSliding3(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DSliding4(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
// Sill and frame with bars every 200 or so both ways, then a panel.
KV_EXPORT int32_t fit3DLattice(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
// A frame and the boxes that fill the opening: whole, split in two, or
// split and staggered across the wall.
KV_EXPORT int32_t fit3DOpening(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DOpeningSplit(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DOpeningStaggered(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
// Openings whose leaves slide out beside them, to the left, the right or
// both sides.
KV_EXPORT int32_t fit3DSlideOutLeft(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DSlideOutRight(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DSlideOutBoth(double d, double w, double h, double* out, int32_t capacity, int32_t* written);
// A frame and panel set off by r across the wall; no attribute records.
KV_EXPORT int32_t fit3DOffsetPanel(double w, double h, double r, double* out, int32_t capacity, int32_t* written);
// A box over the opening divided by bar faces every 200 or so; no
// attribute records.
KV_EXPORT int32_t fit3DVerticalBars(double w, double h, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fit3DHorizontalBars(double w, double h, double* out, int32_t capacity, int32_t* written);
// A revolving door: the drum as a prism over the top 200, two curved walls
// and a cross of wings under it.
KV_EXPORT int32_t fit3DRevolving(double w, double h, double* out, int32_t capacity, int32_t* written);

KV_END_C
