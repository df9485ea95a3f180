// The whole-window repaint from the display lists of a window's elements
// (stages for sheets and their sub-views, clear, grid and axes, the opaque,
// translucent and front passes, the highlight, the presentation) and the
// drawing of one element's lists in a window's display mode.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// aopstw (n, n).
KV_EXPORT int32_t aoRepaint(int32_t n);
// The hide regions of sheet sub-view w written at the nearest depth only,
// as a repaint writes them before the view's model: 1 when the depth test
// was switched on for the passes that follow (aoEndHideMask after them).
KV_EXPORT int32_t aoDrawHideMask(int32_t w);
KV_EXPORT void aoEndHideMask(void);
// Repaints target completely; view is target (the one caller passes it
// twice). 1 when pending input cut it short (what was drawn is presented),
// else 0.
KV_EXPORT int32_t aopstw(int32_t target, int32_t view);
// Draws n lists in the GL-current window in its display mode; groupFlags
// above 0xFFFF carry a colour-class number in their upper half.
KV_EXPORT void aoDrawElemList(int32_t groupFlags, int32_t unused, const int32_t* keys, int32_t n);
// 1 from the first element pass of a stage to the end of the repaint.
KV_EXPORT int32_t aoPassesRunning(void);
// While non-zero the repaint only clears (negative) or does nothing
// (positive): the OpenGL set-up of a window runs.
KV_EXPORT void aoSetRepaintSuppress(int32_t value);
// The rebuild of the base figure group at another scale (key -2): the
// window, the record's words 8 and 10 and the record; default nothing.
typedef void (*AoBaseRebuild)(int32_t w, int32_t word8, int32_t record, int32_t word10);
KV_EXPORT void aoSetBaseRebuild(AoBaseRebuild rebuild);

}

struct ArrayDisplayWords;
extern "C" {
// The renderer's display words for the window whose elements are drawn
// next: its visible box (view extents in model units, 6 doubles) and the
// array words (pixel length in mm per pixel over the window's scale; the
// simplify mode stays 0). Set by the repaint and the build per window.
KV_EXPORT void aoSetDrawWindow(int32_t w);
KV_EXPORT const double* aoVisibleBox(void);
KV_EXPORT ArrayDisplayWords* aoArrayDisplayWords(void);
}

extern "C" {
// The boxes the build stored in display records, for the box fill until
// the element boxes of point input are bound: key's box through its owner's
// entry in w (min xyz, max xyz; a 2D record's x1, y1, x2, y2 with z 0), and
// the same in w's view coordinates (parallel views). 0; 1 no record.
KV_EXPORT int32_t aoStoredBoxWin(int32_t w, int32_t owner, int32_t key, double* box);
KV_EXPORT int32_t aoStoredBoxShown(int32_t w, int32_t key, float* box);
}

namespace kvview {
// aoStoredBoxWin's box from the display record it finds (rec), for a reader
// that holds the record already; false where aoStoredBoxWin gives 1.
bool storedRecordBox(int32_t w, const int32_t rec[11], double* box);
}  // namespace kvview
