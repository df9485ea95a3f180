// The view core's cursor overlays and recorded-view panel bound at start-up.
#pragma once

namespace klvstart {

// The input layer's cursor figure and rubber band, the window switch's and
// function change's recorded-view panel, the screen toolkit's sub-window
// entries the view panels draw through, and the shell's cursor overlay
// setting. Called after the other bindings.
void bindViewCursor();

}  // namespace klvstart
