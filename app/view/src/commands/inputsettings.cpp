// The point-input and cursor-overlay settings with their start values.
#include "view/inputsettings.h"

#include <cmath>
#include <numbers>

extern "C" {

// Keeps the input and cursor settings as plain globals with C linkage, which other code reads and
// writes directly. The start values stand both here and in resetInputSettings, so a change to one
// belongs in the other too.
double bwCoordRoundStep = 0.0;
int32_t bwSnapSound = 0;
int32_t bwHoverTimerMs = 0;
double bwHoverTolerance = 1.0;
int32_t bwForceProject = 0;
double bwSnapAperture = 5.0;
double bwPickAperture = 1.0;
double awApartDistance = 3.5;
int32_t bwAuxLineMode = 0;
int32_t bwCoordRelative = 0;

int32_t awCursorOverlay = 0;
int32_t awCursorGuide = 0;
int32_t awCursorSizeX = 1000;
int32_t awCursorSizeY = 1000;
double awCursorAngle = 0.0;
double awCursorDir[3] = {1.0, 0.0, 0.0};
int32_t awCursorColour[3] = {255, 0, 0};

// Angle and direction must change together, so set the angle through here: 90 degrees gives a
// direction of about (0, 1, 0).
void awSetCursorAngle(double degrees)
{
    awCursorAngle = degrees;
    const double r = degrees * std::numbers::pi / 180.0;
    awCursorDir[0] = std::cos(r);
    awCursorDir[1] = std::sin(r);
    awCursorDir[2] = 0.0;
}

double awGetCursorAngle(void) { return awCursorAngle; }

}  // extern "C"

namespace kv::view {

// Writes the direction itself instead of calling the setter; (1, 0, 0) is what 0 degrees gives.
void resetInputSettings()
{
    bwCoordRoundStep = 0.0;
    bwSnapSound = 0;
    bwHoverTimerMs = 0;
    bwHoverTolerance = 1.0;
    bwForceProject = 0;
    bwSnapAperture = 5.0;
    bwPickAperture = 1.0;
    awApartDistance = 3.5;
    bwAuxLineMode = 0;
    bwCoordRelative = 0;
    awCursorOverlay = awCursorGuide = 0;
    awCursorSizeX = awCursorSizeY = 1000;
    awCursorAngle = 0.0;
    awCursorDir[0] = 1.0;
    awCursorDir[1] = awCursorDir[2] = 0.0;
    awCursorColour[0] = 255;
    awCursorColour[1] = awCursorColour[2] = 0;
}

}  // namespace kv::view
