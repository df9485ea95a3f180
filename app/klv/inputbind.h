// The point input bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the shell's, the view core's, the graphics', the solids', the
// forms' entries of the point input (driver, picks, rubber band, options,
// hold flag, snap buffer and stream, snap projection, work-plane point) and
// makes the view core's event reader end the input when a headless script
// has nothing more for a point wait.
void bindPointInput();
}  // namespace klvstart
