// The tiling that follows dragged borders and resized free windows, the
// window-function panel, synonym-window deletion and the view key-in loop
// AWMAIN bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's tiling, function-panel, synonym and window-release
// entries, the shell's AWMAIN tool and window journal switch, and the input
// loop's view commands 28 and 101.
void bindView99();
}  // namespace klvstart
