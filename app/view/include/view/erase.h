// Erasing and overdrawing a few elements without a whole repaint, the
// damage repaint of given rectangles, and the per-key class test.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Repaints the screen area the lists of the (parent, display key) pairs
// covered in w (0: every window). mode -1 leaves every element in; -2 leaves
// the pairs out, and a minimised window collects damage boxes for later; -3
// as -2 for pairs whose records the caller takes out of the index next,
// whose repaint of a plain window may so wait (DamageRepaintDeferred).
// Sheet windows with sub-views (and sub-views) go to the pending list for a
// whole repaint instead.
KV_EXPORT void aopstd(int32_t mode, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n);
// Draws the pairs' lists again over the picture in colour class cls: 1 the
// erase colour, 2 highlight, 3 per-element colours (keys holds pairs of
// display key and colour word, RGB in bits 8-15, 16-23, 24-31) drawn in
// class 2 through entry 127 of "NORIXCOL", which is put back after.
KV_EXPORT void aopst0(int32_t cls, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n);
// The deferred-list check passed with the damage boxes (1 at start).
KV_EXPORT void aoSetDamageDeferCheck(int32_t on);
KV_EXPORT int32_t aoGetDamageDeferCheck(void);
// The windows the last aopstd left to a whole repaint; *n of them.
KV_EXPORT const int32_t* aoRedrawPendingWins(int32_t* n);
// Empties that list once it is worked off.
KV_EXPORT void aoRedrawPendingClear(void);
// The erase mode of the removal: 0 repaint the areas, 1 overdraw in class 1.
KV_EXPORT void aoSetEraseByOverdraw(int32_t on);
KV_EXPORT int32_t aoGetEraseByOverdraw(void);

// Repaints damage boxes (float quadruples in view coordinates, nFloats in
// all; fewer than 4 paints nothing) of window a from its lists; the nKeys
// display keys given are left out. 0; 1 (azerr 1) the work buffers cannot
// grow.
KV_EXPORT int32_t aopstb(int32_t a, const float* boxes, int32_t nFloats, const int32_t* keys, int32_t nKeys);
// 1 when key's class is drawn per window in a (every key in 2D, pseudo keys
// below -100 and 0), 0 for keys 1 and -3. The first call that gets past
// the fixed answers reads AODSPM and AOTIME.
KV_EXPORT int32_t aoClassShown(int32_t a, int32_t key);
// The full-window paint flag the window repaint raises (classes above 2
// are drawn once while it is up).
KV_EXPORT void aoSetFullPaint(int32_t on);
KV_EXPORT int32_t aoGetFullPaint(void);
// The preview-display flag (temporary figures of a command preview shown).
KV_EXPORT void aoSetPreviewShown(int32_t on);

}

namespace kvview {

// While one is open, a removal's damage repaint of a plain window waits: its
// boxes are united per window and repainted once, from the lists held then,
// when the outermost scope closes. A command replacing figures by others in
// their place (a split) so paints each window once, not erased and then
// drawn over. A list built meanwhile is not drawn where a waiting box takes
// it in (damageRepaintCovers): the repaint draws it.
class DamageRepaintDeferred {
public:
    DamageRepaintDeferred();
    ~DamageRepaintDeferred();
    DamageRepaintDeferred(const DamageRepaintDeferred&) = delete;
    DamageRepaintDeferred& operator=(const DamageRepaintDeferred&) = delete;
};

// True while a repaint of w waits for a box (x0, y0, x1, y1 in view
// coordinates) that takes in box.
bool damageRepaintCovers(int32_t w, const float* box);

// Inside a DamageRepaintDeferred: the boxes of the (parent, display key)
// pairs wait for its repaint, which leaves their displays out; the caller
// takes them off after it without a repaint (aodel0 mode 99), while the
// driver draws it. False, with nothing done, outside a scope or inside a
// scope within another, when removals erase by overdraw or when a sheet
// with sub-views would be repainted whole for them: the caller then
// removes them as aodel0 mode 1 does.
bool leaveOutOfDeferredRepaint(const int32_t* parents, const int32_t* keys, int32_t n);

// Highlights taken off their lists with their display kept (to go with a
// redraw): until each window is next redrawn whole, what lies under a new
// highlight there may show an old one, and is not kept.
void highlightsLeftShown();
// Forgets every window's save-under (the highlight lists reset).
void dropHighlightUnders();
// Tests: forgets how many records each window's last whole repaint drew.
void dropWholeCounts();
// Window w was drawn whole from its lists: until the drawing changes, the
// highlights drawn there may keep what lies under them.
void windowDrawnWhole(int32_t w);
// How many highlight removals put back what lay under them instead of
// repainting (for tests and benches).
int64_t highlightUndersPutBack();

// While one is open, the highlights aopst0 draws are of elements no
// highlight list held before (none is drawn highlighted yet), so what lies
// under them may be kept and put back when they are taken off: the
// highlight routines open it around a first drawing.
class FreshHighlight {
public:
    FreshHighlight();
    ~FreshHighlight();
    FreshHighlight(const FreshHighlight&) = delete;
    FreshHighlight& operator=(const FreshHighlight&) = delete;
};

}  // namespace kvview
