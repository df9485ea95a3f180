// The rendering settings and the hide regions bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's check-box, control and sub-window definition
// entries, the input loop's command 5 (the rendering dialog) and the reload
// of a window's hide regions.
void bindViewCommands12();
}  // namespace klvstart
