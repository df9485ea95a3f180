// Draw modes (0 idle, 1 back-buffer drawing, 3 deferred; -1 ends without
// presenting), damage boxes, deferred display lists, the cull test, the
// repaint scissor and the repaint poll; complete redraws of one window and of
// the standard window sets.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Sets the mode on the window (its sheet window for a sub-view) and all its
// sub-views and finishes the previous mode; 0.
KV_EXPORT int32_t awSetDrawMode(int32_t n, int32_t mode);
// Records of 7 words (list id, box x0 y0 z0 x1 y1 z1 as floats): length > 0
// adds boxes, 0 resets (and empties the deferred lists), < 0 marks the whole
// window. flag: a record's list is first taken out of the deferred lists.
KV_EXPORT void awAddDamageBoxes(int32_t n, int32_t flag, const int32_t* records, int32_t length);
// The damage state (words in use, or negative for a whole repaint) and
// the boxes; -2 when the window has no damage list.
KV_EXPORT int32_t awDamageState(int32_t n, const float** boxes);
KV_EXPORT void awRedrawOrMark(int32_t n);
// Remembers a list while the window is minimised; list 0 empties.
KV_EXPORT void awDeferList(int32_t n, int32_t list, int32_t context);
// 0, or 1 (azerr 1) when the list is not there.
KV_EXPORT int32_t awDeferListRemove(int32_t n, int32_t list);
// The deferred (list, context) pairs of a window: their number of words.
KV_EXPORT int32_t awDeferredLists(int32_t n, const int32_t** pairs);
// Cull bits: 1 outside the view or clip, 4 outside the selection keys, 8 not
// projectable; out = the element's box in view coordinates (6 floats).
// Flag bit 1: the record's box is already in view coordinates; bit 4: test
// the keys. A negative window gives the box in sheet coordinates.
KV_EXPORT int32_t awCullBox(int32_t flags, int32_t window, const int32_t* record, float* out);
KV_EXPORT int32_t awCullBoxView(int32_t window, const int32_t* record, float* out);
// flag 0: the scissor of the window's clip; else for repainting a view box
// (4 floats).
KV_EXPORT void awScissorBox(int32_t n, int32_t flag, const float* box);
// The rectangle (GL pixels: left, bottom, right, top, inclusive) that
// awScissorBox(n, 1, box) scissors to; {0, 0, 1, 1} off the window.
KV_EXPORT void awScissorBoxRect(int32_t n, const float* box, int32_t* rect);
// x0, y0, x1, y1 inclusive GL pixels (y up), or off.
KV_EXPORT void awScissor(int32_t on, const int32_t* rect);
KV_EXPORT void awPollAbort(int32_t* out);

KV_EXPORT void awRedrawWin(int32_t n);
KV_EXPORT void awRedrawWinCursor(int32_t n, int32_t shape);
KV_EXPORT void awRedrawAllA(void);
KV_EXPORT void awRedrawAllB(void);
KV_EXPORT void awRedrawAllC(void);
KV_EXPORT void awSetDrawModeCur(int32_t mode);
KV_EXPORT void awSetDrawModeAll14(int32_t mode);
KV_EXPORT void awSetDrawModeAll15(int32_t mode);

}  // extern "C"
