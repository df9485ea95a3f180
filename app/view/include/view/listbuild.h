// The display-list build: a figure or an element compiled into the list
// open for one target of the display target list, and the build of a batch
// of elements of one parent in every window that shows it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Compiles source (nWords 8-byte words) for target i into the open list,
// delivered member by member into del, expanded into exp. box: 6 floats
// (a 2D box keeps 0 in its z words); flags: the renderer's flags with the
// widest line (at most 16) in bits 16 and up. 0 drawn; -1 nothing drawn;
// s x 1000 + 12 the expansion, + 14 the projection, + 15 the renderer
// failed (9999 kept); else the delivery's status.
KV_EXPORT int32_t aoFigCompile(int32_t i, const double* source, int32_t nWords, double* exp, int32_t expCap,
                               double* del, int32_t delCap, float* box, int32_t* flags);
// Plays element b (top element a, 0 none) of target slot into the open
// list: box (6 doubles, min xyz, max xyz) and the flags of its display
// record. 0; -1 (azerr -1) nothing to draw; 8000 too small; 9999 GL memory
// or interrupted; s x 1000 + 14 the 2D projection; else the failing step's.
KV_EXPORT int32_t aoElemDisplay(int32_t slot, int32_t a, int32_t b, double* raw, int32_t rawCap, double* recs,
                                int32_t recsCap, double* proj, int32_t projCap, double* box, int32_t* flags);
// The small-element test of aoElemDisplay (0 off at start): elements whose
// view box is below one screen pixel are refused with 8000.
KV_EXPORT void aoSetSmallElemTest(int32_t on);
// The words the last piece of aoElemDisplay left in its 3D and 2D buffers.
KV_EXPORT void aoElemDisplayWords(int32_t* recsWords, int32_t* projWords);
// The placed part the last aoElemDisplay found not yet shown in its window:
// its record id (0 none) and its member element copied into element when it
// fits capacity 8-byte words (words 0 otherwise).
KV_EXPORT int32_t aoLastMissingPart(double* element, int32_t capacity, int32_t* words);
// The full-window repaint runs (raw conversions above 5,000 words then keep
// their size-dependent mark).
KV_EXPORT int32_t aoRepaintRunning(void);

// Builds the lists of n elements (display keys keys, owners their parents'
// figures or 0) of the parent prepared in the display target list, in
// every target (or the single one). failedOwners receives the owners of
// failed builds (*nFailed of them). 0; 11 the attribute stack cannot be
// saved; s x 1015 the combined list cannot be opened; 9999 GL memory; the
// last failing build's status; s x 1000 + 30 a record write failed.
KV_EXPORT int32_t aodpkd(const int32_t* owners, const int32_t* keys, int32_t n, int32_t* failedOwners,
                         int32_t* nFailed);
// aodpkd for the parent of owners[0] (its first list relation): its targets
// prepared and its stored entries drawn first. 0 also when it has none.
KV_EXPORT int32_t aodpk(const int32_t* owners, const int32_t* keys, int32_t n, int32_t* failedOwners, int32_t* nFailed);
// Message 66 ("表示") when GL memory runs out during a build (off at start).
KV_EXPORT void aodpkdSetMemMsg(int32_t on);
KV_EXPORT int32_t aodpkdMemMsg(void);
// The build's switches (the mode is aoSetBuildMode's: 0 own lists, 1 one
// combined list, 2 direct drawing without records, 3 as 0 skipping elements
// with a record): the single target (0 all); the nested build (no journal);
// PreviewFlag (8 in every record, depth test passing while drawn).
KV_EXPORT void aoSetSingleTarget(int32_t i);
KV_EXPORT void aoSetDpkdNested(int32_t on);
KV_EXPORT int32_t aoGetDpkdNested(void);
KV_EXPORT void aoSetPreviewFlag(int32_t on);
KV_EXPORT int32_t aoGetPreviewFlag(void);
// The record-writing lock the whole-window repaint holds (records are not
// written while it is on).
KV_EXPORT void aoSetRecordLock(int32_t on);
KV_EXPORT int32_t aoGetRecordLock(void);
}

extern "C" {
// aoElemDisplay in the form of AoDisplayHooks::elemDisplay (float box: the
// caller's box in, the element's out).
KV_EXPORT int32_t aoElemDisplayHook(int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs,
                                    int32_t recsCap, double* proj, int32_t projCap, float* box, int32_t* flags);
}
