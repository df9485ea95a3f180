// Views turned by picked points: a perspective or axonometric view looking
// squarely at three picked points (and its work plane set to them), a plan
// rotated by two points with its eye-height box, and the section camera of
// three points; the point-input requests and rubber band the view commands
// share.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Window command 23: in a plan window the eye-height box (sub-window 126)
// and two picks; in a perspective or axonometric window three picks. window
// in: the command's window, out: the window of the ending event; point
// cleared. Returns 0; a right click or Esc at the first pick consumes the
// event (-1).
KV_EXPORT int32_t awjviw(int32_t* window, int32_t* event, double* point);
// Window command 24 (the "軸角" buttons of "TOOLJ"): as awjviw without the
// box, in the window of the first pick; message 3101 for another class of
// window. Releases the buttons on every way out. Returns 0.
KV_EXPORT int32_t awjviwTwin(int32_t* window, int32_t* event, double* point);
// points: 2 (plan) or 3 (section) points of the current system. Returns 0;
// unsuitable points or another class of window change nothing but may have
// pushed a view-history entry.
KV_EXPORT int32_t awSetViewByPoints(int32_t window, const double* points);
// One point with snapping (the point input's aqPointSnap); non-zero: ask again.
KV_EXPORT int32_t awPointSnap(int32_t* window, int32_t* event, double* point);
// The point input's rubber band: its type and at most max anchors (current
// system), *count of them (0 while the band is off).
KV_EXPORT void aqGetRubberBand(int32_t* type, double* points, int32_t max, int32_t* count);

}  // extern "C"
