// Clicks, panning and mouse gestures in view windows: the click reader that
// turns a canvas click into a window number and a view point, and the
// filter that every raw view-window event passes before a command sees it
// (middle-button pan, click-or-hold, two-button view movement, right-button
// gestures).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::view {
// One direction of the right-button gesture: the command text queued (its
// length; 0 or negative switches the direction off), the cursor shown, and
// whether it runs on entering the direction and on release, with the popup
// offsets in screen pixels.
struct GestureRow {
    const char* text;
    int32_t length;
    int32_t cursor;
    bool onEnter;
    bool onRelease;
    int32_t moveDx, moveDy;
    int32_t releaseDx, releaseDy;
};
// Directions 1 up, 2 up-left, 3 left, 4 down-left, 5 down, 6 down-right,
// 7 right, 8 up-right (index = direction - 1).
const GestureRow& gestureRow(int32_t direction);
// The direction from a press to a pixel (y downward): 0 within 10 pixels.
int32_t gestureDirection(int32_t dx, int32_t dy);
}  // namespace kv::view

extern "C" {

// The next event; a click on a view window's canvas comes back as source
// -n with the point in n's view coordinates (or -sub-view showing the
// current drawing). A click in a window of another drawing is read past
// with retry 1 and returned with retry 0. The flags are cleared (flag2 only
// for mode 1).
KV_EXPORT void awWaitWinEvent(int32_t mode, int32_t retry, int32_t* source, int32_t* code, double* point,
                              int32_t* flag, int32_t* reserved, int32_t* flag2);
KV_EXPORT void awReadWinClick(int32_t* source, int32_t* code, double* point);
KV_EXPORT void awReadWinClick1(int32_t* source, int32_t* code, double* point);
KV_EXPORT void awReadWinClickM1(int32_t* source, int32_t* code, double* point, int32_t* flag, int32_t* reserved,
                                int32_t* flag2);
KV_EXPORT void awReadWinClickM1Once(int32_t* source, int32_t* code, double* point, int32_t* flag,
                                    int32_t* reserved, int32_t* flag2);
// Filters a raw event of view window -source (point in its view
// coordinates): 1 consumed; 0 pass the (possibly rewritten) event on.
KV_EXPORT int32_t awueww(int32_t* source, int32_t* code, double* point);

KV_EXPORT int32_t awGetBothButtonMove(void);
KV_EXPORT int32_t awSetBothButtonMove(int32_t value);
KV_EXPORT int32_t awGetGestureSwitch(void);
KV_EXPORT int32_t awSetGestureSwitch(int32_t value);
KV_EXPORT int32_t awGetLongLeftPress(void);
// Switches gesture direction button (1-8) on or off by the sign of its
// text length; 2 for another number. 7 and 8 are redo and undo.
KV_EXPORT int32_t awSetToolButtonEnabled(int32_t button, int32_t enabled);
// Bit 0 leftHeld, bit 1 rightGesture; saved and restored around nested input.
KV_EXPORT int32_t awGetMouseFlags(void);
KV_EXPORT void awSetMouseFlags(int32_t bits);

// The tracker's state (read by the event reader and tests).
KV_EXPORT extern int32_t panWin;
KV_EXPORT extern int32_t panMoved;
KV_EXPORT extern int32_t gestureState;
KV_EXPORT extern int32_t leftHeld;
KV_EXPORT extern int32_t rightGesture;

}  // extern "C"
