// The view state shared by the history, the home view and the view memory.
#pragma once
#include <cstdint>

#include "view/table.h"

namespace kv::view {

// Window n's present view state (what a history entry keeps); empty for a
// window that is not open.
SavedView currentView(int32_t n);
// Takes v over into window n as a history step does (the box kept centred
// at the window's present size, a plan eye above its plane), then the
// projection, the attached windows, the display-scale factor, the serial,
// the box cache and the refresh with awNoJournal held; matrix (16 doubles)
// when the view matrix is taken over as well.
void takeOverView(int32_t n, const SavedView& v, const double* matrix);

// The pixel of the last mouse event in window n's picture, from the event's
// own position when it lies in n's drawing pane, else from view point p.
void eventPixel(int32_t n, const double* p, int32_t* out);

}  // namespace kv::view
