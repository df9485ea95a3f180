// The outlines of the second fitting group (types 1008 to 1016, 1033, 1034
// and 1048 to 1063: doors, a revolving door, a folding door and a shutter)
// by view, their plan and elevation generators and the text attributes of
// the shutter's label.
//
// The frames are those of fittings/windows.h; every stroke is drawn in
// colour 126. Every generator takes its values, then the output position,
// the room there in words and the words written; 0, or 1 (azerr 1) when a
// piece finds no room (nothing counted, the attribute stack as it was).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The outline of door type for view, as drawFittingShape does for the
// first group; A4 is read by 1012 to 1014 only. 0; 97 a type outside the
// group; 3 the fallback row ran out; 4 a fifth alternative needed; 12 fewer
// numbers than the type reads (nothing written); 1 no room.
KV_EXPORT int32_t drawDoorShape(int32_t view, int32_t* viewDrawn, int32_t type, int32_t argCount, void* const* args,
                                const int32_t* argKinds, double* out, int32_t room, int32_t* written);

// The text-attribute element (code 46) of the fitting labels from the text
// placement settings: flags, direction, anchor and style bytes, five sizes,
// the weight and the font name (when flag bit 0 is set) blank padded to
// whole words. *n its words; 1 (azerr 1, *n 0, nothing written) when they
// exceed room.
KV_EXPORT int32_t fitTextAttrRecord(double* buffer, int32_t room, int32_t* n);

// Plan generators: (D, W), or (D, W, R) with R the set-apart leaf.
KV_EXPORT int32_t fitPlanDoorSwingRight(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSwingLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSwingDouble(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorBothWaysDouble(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorUnequalRight(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorUnequalLeft(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorBothWaysUnequal(double d, double w, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSliding2(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorRevolving(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorBothWaysRight(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorBothWaysLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180Double(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180Left(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180Right(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSwingDoubleDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSwingLeftDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorSwingRightDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180DoubleDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180LeftDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOut180RightDashed(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOuterSlideBoth(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOuterSlideRight(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorOuterSlideLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorPocketBoth(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorPocketLeft(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanDoorFolding(double d, double w, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitPlanShutter(double d, double w, double* out, int32_t room, int32_t* written);

// Elevation generators: (W, H), or (W, H, R).
KV_EXPORT int32_t fitElevDoorRight(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorLeft(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorDouble(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorUnequalRight(double w, double h, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorUnequalLeft(double w, double h, double r, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorSlideRight(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorSlideLeft(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorSlideBoth(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorSliding2(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorRevolving(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevDoorFolding(double w, double h, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t fitElevShutter(double w, double h, double* out, int32_t room, int32_t* written);

KV_END_C
