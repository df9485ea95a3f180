// System colours, the colour display lists and the second colour of
// colours that cannot be told from the background, with the colour mode
// that switches it, and the set-up of a view's GL context.
//
// Lists: one GL display list per NORIXCOL entry, per distinct RGB colour
// of elements and per line width; each entry has flags 1 compiled, 2
// pending, 4 second colour (never on widths). Asking for a list only marks
// it pending; the pending lists are compiled before the next drawing. List
// numbers come from the permanent range and are reused after a clear.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct CachedWidth;

extern "C" {

// ---- system colours 1-16 (NORIXCOL entries) ----
// System colour n (1-15) as three floats 0-1. 0; 1 (azerr 1) n outside.
KV_EXPORT int32_t bcGetSysColor(int32_t n, float* rgb);
// Sets system colour n (1-15) from three floats (times 255, truncated),
// hands NORIXCOL to palette 0 and redraws what it affects. 0; 1 (azerr 1).
KV_EXPORT int32_t bcSetSysColor(int32_t n, const float* rgb);
// The NORIXCOL entry of system colour n (1-16); -1 outside.
KV_EXPORT int32_t bcSysColorEntry(int32_t n);
// Redraws what system colour n affects.
KV_EXPORT void bcSysColorRefresh(int32_t n);
// The colour settings panel (sub-window 293).
KV_EXPORT void bcColorSettings(void);

// ---- colour space ----
// CIE 1976 difference of two colours (three int32 0-255), divided by 100.
KV_EXPORT float bcColorDifference(const int32_t* a, const int32_t* b);
// The second colour of in: the inverse of a saturated or extreme colour, a
// lighter or darker grey otherwise (threshold t on the channel spread).
KV_EXPORT void bcSecondColor(int32_t t, const int32_t* in, int32_t* out);
// The contrast settings: the background-match threshold 0.01, the second
// colour's threshold 30 and the colour mode's bits.
KV_EXPORT void bcContrastSettings(float* match, int32_t* threshold, int32_t* mode);
KV_EXPORT void bcRgbToHls(const float* rgb, float* hls);
KV_EXPORT void bcHlsToRgb(const float* hls, float* rgb);

// ---- colour mode (bit 0 table colours, bit 1 RGB colours in their second colour) ----
KV_EXPORT void bcSetColorMode(int32_t mode);
KV_EXPORT void bcGetColorMode(int32_t* out);
// 1 background changed, 0 pending marks cleared, -1 all flags cleared,
// 100 + old mode after a mode change.
KV_EXPORT void bcMarkBackgroundMatches(int32_t step);

// ---- display lists (results are GL list numbers, 0 none) ----
KV_EXPORT int32_t bcColorList(int32_t n);
KV_EXPORT int32_t bcRgbColorList(const float* rgb);
KV_EXPORT int32_t bcWidthList(float width);
// 0; 10 (azerr 10) the list cannot grow; 1 (azerr 1) the colour is there.
KV_EXPORT int32_t bcAddRgbColor(const float* rgb, int32_t list);
KV_EXPORT int32_t bcFindRgbColor(const float* rgb);  // 1-based, 0 absent
KV_EXPORT void bcClearRgbColors(void);
KV_EXPORT int32_t bcAddWidth(float width, int32_t list);
KV_EXPORT int32_t bcFindWidth(float width);
KV_EXPORT void bcClearWidths(void);
// The width list as the renderer's list cache reads it; *count entries.
KV_EXPORT CachedWidth* bcWidthTable(int32_t* count);
// Window n's contexts set up: clear colour, background and foreground
// lists, GL state, every compiled colour list.
KV_EXPORT void bcApplyBackColors(int32_t n);
// Into the current context: every compiled colour list (second colour
// where flagged), NORIXCOL from 127 down, then the RGB list from its end.
KV_EXPORT void bcRecordColourLists(void);
// Into the current context: the pending colour lists (flags kept).
KV_EXPORT void bcRebuildColorLists(void);
// The pending lists compiled and their marks cleared (never inside a list).
KV_EXPORT void bcCompilePendingColourLists(void);

// ---- colours of the panels ----
// Writes n user colours from start (1-96 only), refreshes their lists in
// every view window and keeps the colour map. 0; 1 (azerr 1) outside.
KV_EXPORT int32_t bcStoreUserColors(int32_t start, int32_t n, const int32_t* rgb);
// The current set's colour becomes entry n (by number or RGB / 255 as
// its record holds), switched on.
KV_EXPORT void bcSetCurrentColorEntry(int32_t n);
// The colour bar (sub-window 286) for one pick at x, y: stream receives the
// colour record (3 words, *count), rgb the colour; mode 0 also makes it the
// current attributes' colour. 0 picked or created; 1 left (*count 0), an
// event for another window handed back through window and event.
KV_EXPORT int32_t bcColorCreate(int32_t mode, int32_t* window, int32_t* event, int32_t x, int32_t y, int32_t* stream,
                                int32_t capacity, int32_t* count, int32_t current, int32_t* rgb);
KV_EXPORT int32_t bcColorPick(int32_t* window, int32_t* event, int32_t x, int32_t y, int32_t* stream, int32_t capacity,
                              int32_t* count, int32_t current, int32_t* rgb);
// Closes the colour bar and the colour settings and empties the RGB list.
KV_EXPORT void bcResetMaterialPanels(void);

}  // extern "C"

namespace kv::materials {

constexpr int32_t kFlagCompiled = 1, kFlagPending = 2, kFlagSecond = 4;

// Tests: the flags of a NORIXCOL entry, of an RGB list entry (1-based) and
// the global pending switch.
int32_t colourFlags(int32_t n);
int32_t rgbFlags(int32_t position);
bool listsPending();
// Tests: the lists grow no further than `entries` (-1: no limit).
void setListGrowthLimit(int32_t entries);
// Everything of the lists and the colour mode back to start-up.
void resetColourLists();

}  // namespace kv::materials
