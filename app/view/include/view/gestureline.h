// The line of a right-button gesture in a view window: from the press point
// to the pointer while the right button is held. It is the view core's
// rubber band for the while (the event wait draws it to every mouse move);
// a band a command had before is given back, off the screen, when the line
// is erased, and the command's next move shows it again.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// on 1: starts the line of window n at point (view coordinates of n),
// replacing a line already shown; nothing for a window that is not open or
// without a point. on 0: erases the line; nothing when none is shown, and
// nothing on the screen of a window closed meanwhile.
KV_EXPORT void awGestureLine(int32_t n, int32_t on, const double* point);

}  // extern "C"

namespace kv::view {
// Whether a gesture line is started (tests).
bool gestureLineOn();
// Forgets the line and the band it stood in for (resetAll).
void resetGestureLine();
}  // namespace kv::view
