// The settings dialogs of the view windows, the key-in table and the work
// planes built in their dialog or on faces and guide lines, bound into the
// tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's drawing-scale, key-in table, snap-stream, face and
// coordinate-toolbar entries, the input loop's command 100, the shell's
// start-up key-in table and guide-line points, and the point input's
// key-in table mode and guide-track switch.
void bindView102();
}  // namespace klvstart
