// The outlines of the first fitting group (types 1001 to 1007 and 1037 to
// 1047: openings, windows and sliding panels) by view, and their plan and
// elevation generators.
//
// Plan outlines lie in z = 0 about the insertion point: x along the wall
// (the opening from -W/2 to W/2), y across it (its faces at -D/2 and D/2).
// Elevations lie in y = 0, z up from the sill, faces with the normal
// (0, -1, 0). Every generator takes its values, then the output position,
// the room there in words and the words written; 0, or 1 (azerr 1) when a
// piece finds no room (nothing counted, the attribute stack as it was).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The outline of fitting type for view, appended at out: the view's own
// row of the dispatch, else the views of its fallback row in turn
// (*viewDrawn the view drawn, also on failure). A1 to A3 (A4 for 1002,
// 1037 and 1039) are the command's first numeric arguments (kinds 1 INT,
// 2 REAL4, 3 REAL8, each at its width). 0; 97 a type outside the group; 3
// the fallback row ran out; 4 a fifth alternative needed; 12 fewer numbers
// than the type reads (nothing written); 1 no room. Errors also in azerr.
KV_EXPORT int32_t drawFittingShape(int32_t view, int32_t* viewDrawn, int32_t type, int32_t argCount, void* const* args,
                                   const int32_t* argKinds, double* out, int32_t room, int32_t* written);

// Plan generators: (D, W) or (D, W, R).
KV_EXPORT int32_t fitPlanOpening(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanOffsetPanel(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSliding2(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSliding3(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSliding4(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSwingRight(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSwingLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanSwingDouble(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanLattice(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanPivotLeft(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanPivotRight(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanCorner(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanOuterSlideBoth(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanOuterSlideRight(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanOuterSlideLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanPocketBoth(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanPocketLeft(double d, double w, double* out, int32_t room, int32_t* written);

// Elevation generators: (W, H) or (W, H, R).
KV_EXPORT int32_t fitElevOpening(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSliding2(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSliding3(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSliding4(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSwingRight(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSwingLeft(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSwingDouble(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevLattice(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevPivotLeft(double w, double h, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevPivotRight(double w, double h, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSlideBoth(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSlideLeft(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevSlideRight(double w, double h, double* out, int32_t room, int32_t* written);

KV_END_C
