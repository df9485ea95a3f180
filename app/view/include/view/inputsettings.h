// The point-input and cursor-overlay settings: one owner for the values the
// point input reads while points are entered and the session keeps.
//
// Invariants
//  - awCursorDir is (cos, sin, 0) of awCursorAngle whenever the angle was
//    set through awSetCursorAngle; a stored angle of 0 leaves it alone.
//  - Apertures are display lengths: divided by a window's scale they give
//    model lengths.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern double bwCoordRoundStep;   // 0 or less: no rounding
KV_EXPORT extern int32_t bwSnapSound;        // beep when the snap kind changes
KV_EXPORT extern int32_t bwHoverTimerMs;     // hover (snap-hold) interval, 0 off
KV_EXPORT extern double bwHoverTolerance;    // hover radius, a display length
KV_EXPORT extern int32_t bwForceProject;     // 0: points projected onto the work plane, 1 not
KV_EXPORT extern double bwSnapAperture;      // 5.0
KV_EXPORT extern double bwPickAperture;      // 1.0
KV_EXPORT extern double awApartDistance;     // 3.5
KV_EXPORT extern int32_t bwAuxLineMode;      // 0 automatic, 1 with the Ctrl key only
KV_EXPORT extern int32_t bwCoordRelative;    // 0 absolute read-out, 1 relative

// The cursor overlay: mode, guide switch, the two lengths, the angle in
// degrees with its direction, the colour (red, green, blue).
KV_EXPORT extern int32_t awCursorOverlay;
KV_EXPORT extern int32_t awCursorGuide;
KV_EXPORT extern int32_t awCursorSizeX;
KV_EXPORT extern int32_t awCursorSizeY;
KV_EXPORT extern double awCursorAngle;
KV_EXPORT extern double awCursorDir[3];
KV_EXPORT extern int32_t awCursorColour[3];

// awCursorAngle = degrees and awCursorDir its direction.
KV_EXPORT void awSetCursorAngle(double degrees);
KV_EXPORT double awGetCursorAngle(void);

}  // extern "C"

namespace kv::view {
// Every setting back to its start value (resetAll, tests).
void resetInputSettings();
}  // namespace kv::view
