// The curve generators bound into the command line's slots.
#pragma once

namespace klvstart {
// Fills the slots of the polyline, circle, arc, rectangle, ellipse, Bezier,
// composite, band and middle-line commands (4-15, 18, 19, 59, 60, 66, 67).
void bindCurveGenerators();
}  // namespace klvstart
