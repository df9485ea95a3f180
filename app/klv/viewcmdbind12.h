// The rendering settings bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's check-box, control and sub-window definition
// entries and the input loop's command 5 (the rendering dialog).
void bindViewCommands12();
}  // namespace klvstart
