// Window index services of model display: the model box of what a window
// displays, drawing a list of display records into a window at once, the
// index size of a window, the rebuilds of a window from its index, its
// display-limit boxes and the release of its index.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The union of the boxes of w's drawn display records (entries with flag
// 0x2, the pseudo entries -1, -2 and -6 left out, records with 0x2000
// skipped; a 0x40 record of an element gets its box from the element).
// 3D windows: min x, y, z, max x, y, z; 2D windows: min x, y, max x, y and
// 0, 0. Empty: min above max. 0; 1 (azerr 1) no buffer.
KV_EXPORT int32_t al3get(int32_t w, float* box);
// Calls the lists of nWords words of display records (11 words each,
// numbered by word 0) in w with w's own context or the master's, in colour
// class 1, and presents their rectangle. A minimised window gets their boxes
// as damage instead.
KV_EXPORT void aoDrawKeyList(int32_t w, const int32_t* recs, int32_t nWords);
// *out = 5 x the entries of w's index.
KV_EXPORT void aoIdxSizeOf(int32_t w, int32_t* out);

// Rebuilds every display list of w and its sheet sub-views from the index
// (drawn entries, every entry when AoDisplayMode is 0); aordwTwin2 only the
// keys whose class w shows. 0 or the first build error; the whole window is
// walked all the same.
KV_EXPORT int32_t aordwTwin(int32_t w);
KV_EXPORT int32_t aordwTwin2(int32_t w);
// The redraw command's full rebuild: every display set of w dropped, its
// elements registered again and built, the not-found marks kept. 0, or the
// registration's azerr.
KV_EXPORT int32_t aordw(int32_t w);
// A display-limit box just added (7 words: mode, 6 floats): the first
// (more 0) removes what lies outside it, a further one brings back what it
// holds. 0; 1 (azerr 1) no buffer.
KV_EXPORT int32_t aosetB(int32_t w, int32_t more, const int32_t* box);
// Applies all of w's boxes again; none left: aordw. 0; 1 (azerr 1).
KV_EXPORT int32_t aosetBTwin(int32_t w);
// Releases w's index: overrides, own sets, w's references to shared sets
// (the last one takes the master's entry) and the index itself.
KV_EXPORT void aleadt(int32_t w);
// Rebuilds the base-group records of w whose word 8 is 0. 0; 1 (azerr 1).
KV_EXPORT int32_t aoBaseGroupRefresh(int32_t w);
// w leaves the display target list: the first target compiled in its
// context goes (every column moves down), targets drawn in w take another
// window.
KV_EXPORT void aoDropWinTargets(int32_t w);
// The view-frame comparison for the redraw command: *old the previous mode
// word; a new type is stored (3 forgets the comparison), and w's view frame
// is compared with the work frame of its coordinate system.
KV_EXPORT void aoViewFrameMode(int32_t type, int32_t w, int32_t* old);
// 0 equal, 1 only the origins differ (by more than 100), 2 an axis differs
// (by more than 0.01).
KV_EXPORT int32_t aoViewFrameDifference(void);

}  // extern "C"
