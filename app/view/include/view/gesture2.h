// The two-button gesture of the view windows and the camera walks it
// starts: dragging with both buttons held redraws, steps the view history,
// returns home, zooms by box or fits; a two-button click walks the camera
// of a model view step by step (awmviw0) or continuously (awContinuousWalk),
// or centres a drawing or sheet window on the click. The camera helpers
// turn a camera about its eye or target and move a window's target.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing.
//  - Every switch, mode, cursor and drawing slot these routines change is
//    given back on every exit.
//  - None of them writes the window journal; a finished view change is
//    recorded once in the window's view history, as it was before.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The gesture of the chord pressed at point (view coordinates of *window),
// entered with event 1 (or 7); on return window and event hold the event
// that ended it.
KV_EXPORT void awscmn(int32_t* window, int32_t* event, double* point);
// The state a pointer offset (dx right, dy up, in pixels) from the press
// gives, 0 within the 10-pixel dead zone (where `from` is kept when it is
// 2 and Shift is up); shift swaps the pairs.
KV_EXPORT int32_t awGestureState(int32_t dx, int32_t dy, int32_t shift, int32_t from);
// The state the last gesture ended in (for tests and the trace).
KV_EXPORT extern int32_t awGestureLast;
// The zoom box of state 6 (out) or 7 (in) from s to r (view coordinates of
// n); 0 zoomed, 1 message 10036 shown and the view kept.
KV_EXPORT int32_t awGestureZoomBox(int32_t n, int32_t state, const double* s, const double* r);
// Centres window n's picture on pixel (x, y) of its client area.
KV_EXPORT void awCentreOnPixel(int32_t n, int32_t x, int32_t y);

// The step-by-step camera walk (mode 0 orbit, 2 look; Ctrl swaps them). 0.
KV_EXPORT int32_t awmviw0(int32_t mode, int32_t* window, int32_t* event, double* point);
// The continuous walk of a perspective or axonometric window. 0.
KV_EXPORT int32_t awContinuousWalk(int32_t* window, int32_t* event, double* point);

// Turns the camera (12 doubles: eye, X, Y, Z) and target about the camera's
// X axis (axis 1) or the vertical (axis 2) through the eye (pivotAtEye 1)
// or the target, by angle radians; nothing when no rotation can be built.
KV_EXPORT void awTurnCamera(int32_t pivotAtEye, double* target, double* camera, int32_t axis, double angle);
// Moves window n's target (and its eye by as much) to point, given in the
// document's work frame. 0; 1 for a window that is not open.
KV_EXPORT int32_t awRecentreTarget(int32_t n, const double* point);
// The window-bound displays of a two-dimensional display after a view change.
KV_EXPORT void awResetWinDisplay2(int32_t n);

}  // extern "C"

namespace kv::view {
// What the gesture runs on release (tests watch them); null entries keep
// the real routines.
struct GestureActions {
    void (*redraw)(int32_t n);
    void (*historyStep)(int32_t n, int32_t forward);
    void (*home)(int32_t n);
    int32_t (*fit)(int32_t n);
    int32_t (*walk)(int32_t mode, int32_t* window, int32_t* event, double* point);
    int32_t (*continuousWalk)(int32_t* window, int32_t* event, double* point);
};
// nullptr restores the real routines.
void setGestureActions(const GestureActions* actions);
void resetGesture2();
}  // namespace kv::view
