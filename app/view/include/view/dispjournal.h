// The display journal: records of every change to what a window displays,
// written into slot 6 of the open undo step, and its compaction at the end of
// the step.
//
// A record is (kind, n, n payload words, n again). The journal comes back
// from the undo database, so every reader here checks the record frame and
// each kind's payload shape before it trusts a count.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Appends one record; nothing while the no-journal switch is on or a repaint
// runs. The undo core's non-zero result is returned and left in azerr.
KV_EXPORT int32_t aoJournalRec(int32_t kind, const int32_t* payload, int32_t n);
// While non-zero, aoJournalRec writes nothing.
KV_EXPORT void aoSetNoJournal(int32_t on);
KV_EXPORT int32_t aoGetNoJournal(void);
// The repaint-in-progress flag of the window repaint.
KV_EXPORT void aoSetRepaintFlag(int32_t on);
// The undo core's step hook: 1 and 2 nothing; any other phase compacts the
// step's display journal.
KV_EXPORT void aouRec(int32_t phase);
// Enters count 5-word entries into w's index (every view window when w is 0),
// journaling an entry it replaces as kind 18. 0 or the last alect3 status.
KV_EXPORT int32_t aoIdxPutAll(int32_t w, const int32_t* entries, int32_t count);

// Journals the whole display of window w: mode 1 before it is dropped (undo
// restores it), 0 after it was newly built (undo drops it). Entries of the
// light sources are left out. 0; 1 (azerr 1) when an append fails, the
// records written so far staying in the journal.
KV_EXPORT int32_t aodelw(int32_t w, int32_t mode);

// Checks the record frame of n journal words: 0; 2 (azerr 2) when a record's
// count is negative, runs past the end or its trailing count differs.
KV_EXPORT int32_t aoJournalCheck(const int32_t* words, int32_t n);

}

namespace kvview {

// Compaction passes: display lists (kinds 1, 2, 3, 22, 23), index entries
// (4, 5, 10, 17-20) and base-group lists (6, 7, 11). Each rewrites words in
// place and gives the new length: 0; 10 (azerr 10) when no work buffer can
// be had, or 2 (azerr 2) for a damaged frame; the words untouched then.
int32_t compactLists(int32_t* words, int32_t n, int32_t* newLength);
int32_t compactEntries(int32_t* words, int32_t n, int32_t* newLength);
int32_t compactGroups(int32_t* words, int32_t n, int32_t* newLength);
// Tests: the next work-buffer requests fail.
void journalRefuseBuffers(bool refuse);

// Record kinds and their partners after a replay (0 = swaps in place or
// replayed from fixed contents).
struct JournalKind {
    int32_t kind;
    int32_t partner;
};
inline constexpr JournalKind kJournalKinds[] = {
    {1, 3},   {2, 0},   {3, 1},   {4, 5},   {5, 4},   {6, 7},   {7, 6},   {8, 9},   {9, 8},
    {10, 0},  {11, 0},  {12, 13}, {13, 12}, {15, 16}, {16, 15}, {17, 0},  {18, 0},  {19, 21},
    {20, 0},  {21, 19}, {22, 23}, {23, 22}, {24, 25}, {25, 24}, {26, 27}, {27, 26}, {28, 0},
};
static_assert(sizeof(kJournalKinds) / sizeof(kJournalKinds[0]) == 27);

}  // namespace kvview
