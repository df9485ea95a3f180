// Temporary display elements: figure records of the session's work database
// displayed like drawing elements under the temporary pseudo keys of every
// window's index. A temporary id is the record id with bit 31 set; it is
// also the element's display key and GL list number.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT void aoTempIdMark(int32_t id, int32_t* out);
KV_EXPORT void aoTempIdStrip(int32_t id, int32_t* out);

// 1 while a command's preview figures are shown: lists built meanwhile carry
// record flag 0x8 and are drawn with the depth test passing.
KV_EXPORT extern int32_t PreviewFlag;
KV_EXPORT void aoSetPreviewFlag(int32_t on);
KV_EXPORT int32_t aoGetPreviewFlag(void);

// The temporary pseudo keys: pair 0 = (1, -5), pair 1 = (-3, -4).
KV_EXPORT extern const int32_t TempKeyTable[4];
// For each id the key of the pair (of all four) whose display set holds it
// in the first window that has it, 0 when none does. Starts in the current
// window and goes on through the view windows until every id has its key.
// 0; 1 (azerr 1) no current window, or a window without the keys.
KV_EXPORT int32_t aoTempKeysOf(int32_t pair, const int32_t* ids, int32_t n, int32_t* keys);
KV_EXPORT int32_t aoTempKeysOf4(const int32_t* ids, int32_t n, int32_t* keys);

// The records of marked ids and all they own deleted in the session's work
// database (the current database kept); nothing while none is open.
KV_EXPORT void aoTempDrop(const int32_t* ids, int32_t n);
// Removes temporary elements filed under key 1 or -5 from every window and
// deletes their records; aodelp2 removes the display alone. An id no window
// holds still has its record deleted.
KV_EXPORT void aodelp(const int32_t* ids, int32_t n);
KV_EXPORT void aodelp2(const int32_t* ids, int32_t n);

// The figure compile of the display-list build (aoFigCompile): stream
// compiled for target i of the display target list into the open GL list,
// its box (6 floats) and record flags out; 0 drawn, -1 nothing to draw in
// that window, else a failure (9999 GL memory). Until one is installed
// nothing is drawn (-1); nullptr restores that.
typedef int32_t (*AoFigCompile)(int32_t i, const double* stream, int32_t words, float* box, int32_t* flags);
KV_EXPORT void aoSetFigCompile(AoFigCompile compile);

// Stores figure s (n words) as record *id of the current database (0: a new
// record, its id out; the source database in aoGetTempSourceDb), converted for display and carried into the work frame
// when the current coordinate system is another. 0; azerr 1 no buffer, 2 the
// conversion failed, else the figure store's status.
KV_EXPORT int32_t aoStoreTempFig(int32_t* id, const double* s, int32_t n, int32_t* pos);
// Builds and draws the display lists of figure s for w (> 0 w only, 0 every
// window holding pseudo entry key, < 0 all such but -w), filed under key (0:
// filed nowhere, words 1-10 of the record into rec). *list 0 takes a number
// of the recyclable range, given back when something was drawn. n 0: 0 at
// once, nothing drawn. 0; azerr 10 no target, 15 a list could not be built
// (9999 the renderer ran out of GL memory), code x 1000 + 30 a record could
// not be filed.
KV_EXPORT int32_t aodpt1(int32_t w, const double* s, int32_t n, int32_t key, int32_t* list, int32_t* rec);
// Show routines: *id the marked temporary id in and out. aoTempShow always
// makes a new element under key -3 in every window; aoTempShowWin (key -4),
// aoTempShowKeep (key 1, every window) and aoTempShowWinB (key -5) replace a
// non-zero *id in place. 0; 11 the figure could not be stored; else
// aodpt1's code, a new element's record deleted and *id 0.
KV_EXPORT int32_t aoTempShow(const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowWin(int32_t w, const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowWinNew(int32_t w, const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowKeep(const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowWinB(int32_t w, const double* s, int32_t n, int32_t* id);
// The preview forms: PreviewFlag 1 and expansion option 17 at 1 around the
// show routine (aoTempShow, aoTempShowKeep, aoTempShowWinB); the replacing
// forms first take the old display of *id down (key 1 everywhere, key -5 in
// w).
KV_EXPORT int32_t aoTempShowPreviewNew(const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowPreview(const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempShowPreviewWin(int32_t w, const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempReplacePreview(const double* s, int32_t n, int32_t* id);
KV_EXPORT int32_t aoTempReplacePreviewWin(int32_t w, const double* s, int32_t n, int32_t* id);

// Registers figure s (n words) as a temporary figure without a list: its
// record in the session's work database and, in every window holding pseudo
// entry -1, a display record with its box in the window's view (flags 0x14
// when its screen- or scale-dependent union was filed in -6). *id the
// marked id, 0 on failure (nothing left behind). 0; the preparation's code;
// 1 (azerr 1) a figure over 200,000 words to be carried into another
// coordinate system; code x 1000 + 11 the store; else the failing step's.
KV_EXPORT int32_t AODPP1(const double* s, int32_t n, int32_t* id);
// Takes registered figures (marked ids) out of pseudo entry -1 of the
// current drawing's windows and deletes their records.
KV_EXPORT void aoDelRegTemp(const int32_t* ids, int32_t n);
// The moved-element preview: one list replaying the lists (display keys)
// of count elements under frame (origin, three axes, three scales), filed
// under pseudo key -4 in window w (0 every window; model windows showing 2D
// are left out) and drawn at once. *list in and out (0 a new number; a given
// one is taken down first and used again). 0; 2 (azerr 2) count 0, the old
// preview kept; 10 no target; 15 a list cannot be opened, 9999 GL memory
// (message 66 while the build's message switch is on); code x 1000 + 30 a
// record could not be written.
KV_EXPORT int32_t aodptz(int32_t w, const double* frame, const int32_t* lists, int32_t count, int32_t* list);
// Takes an aodptz preview down in every window.
KV_EXPORT void aodptzDel(int32_t list);
// The attribute override of key's entry in w (hidden entries absent), at
// most max int32 words (an even number) into out; *count 0 without one. 0,
// or azerr when the override cannot be read.
KV_EXPORT int32_t aoElemDispKeys(int32_t w, int32_t key, int32_t* out, int32_t max, int32_t* count);

// The seven fixed pseudo entries of w's index (-1, -5, -2, -3, -6, 1, -4)
// and w's own-lists flag. 0 or azerr.
KV_EXPORT int32_t aoIdxInitPseudo(int32_t w);
// 1 when w's temporary lists are compiled in w's own context.
KV_EXPORT int32_t aoOwnLists(int32_t w);

}  // extern "C"
