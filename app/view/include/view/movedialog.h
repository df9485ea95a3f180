// The view movement dialog: the camera of a view window moved by the mouse
// (orbit, look around, walk, pan, dolly, zoom) or by typed values in a small
// panel showing eye, target, near and far distances and, for a perspective
// window, the view angle. Every step is applied to the window at once.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// mode 1 (the input loop's view movement: a plain drag moves the camera,
// Ctrl orbits) or 0 (the view-point command: the other way about). Returns
// 0; with the rotation display running it does nothing. On return source
// and event are what ended the dialog: 999, a key, -1 after a right-button
// end, or an event of another sub-window for the caller to handle.
KV_EXPORT int32_t awmviw_(int32_t mode, int32_t* window, int32_t* source, int32_t* event, double* point);

// A value typed into the panel: field 2 eye, 4 target (cells 1..3 x, y,
// z), 6 near (1), far (2), view angle (3). 0 taken; 4001 refused (message
// shown, the window's view unchanged).
KV_EXPORT int32_t awMoveViewTyped(int32_t window, int32_t field, int32_t cell, const char* text, int32_t length);
// The view angle in degrees the window's extents and near distance give.
KV_EXPORT double awMoveViewAngle(int32_t window);
// One mouse step without a handle from drag start (x0, y0), previous
// (xp, yp) to (x, y) with modifiers (1 Ctrl, 2 Shift); 0 applied, 1 dropped
// at a zoom or dolly limit (one beep).
KV_EXPORT int32_t awMoveViewStep(int32_t window, int32_t mode, int32_t x0, int32_t y0, int32_t xp, int32_t yp,
                                 int32_t x, int32_t y, int32_t modifiers);

// The window of the running dialog (0 none); the walk work file's name
// (empty until the first run); value 2 of a window's flags is the panel's
// check box, value 1 disables it.
KV_EXPORT extern int32_t moveDialogWin;
// The temporary figure of the dialog's eye (0 none): the element pick of the
// point input skips it in the dialog's own window.
KV_EXPORT extern int32_t eyeFigureId;
KV_EXPORT extern char walkWorkFile[260];
KV_EXPORT extern int32_t viewDisplayFlags[100];

}  // extern "C"
