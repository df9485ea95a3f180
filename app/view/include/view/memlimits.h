// Display memory limits chosen from the machine's memory, the display cell
// lists that share the key-set cell pool, and the environment record of the
// fitting detail switch.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// At start-up, before any pool is reserved: on a machine with more than
// 3,000,000,000 bytes of physical memory the cell and key-set limits double.
KV_EXPORT void aoMemLimits(void);
// The same decision for a given memory size (the start-up's query feeds it).
KV_EXPORT void aoMemLimitsFor(unsigned long long physicalBytes);

// Fitting detail switch: 0 = parametric fittings add their detail figures.
KV_EXPORT extern int32_t fitHidePlanIn3D;
// Writes environment record 20022 (tag, count 1, one 8-byte word) into rec;
// capacity and *count in 8-byte words (*count = 2). 1 (azerr 1) and nothing
// written when capacity is below 2.
KV_EXPORT int32_t aoFitSwitchSave(int32_t* rec, int32_t capacity, int32_t* count);
// Takes the switch from every record 20022 among count8 8-byte words of
// environment records (the last wins). A record running past the end stops
// the walk.
KV_EXPORT void aoFitSwitchRestore(const int32_t* recs, int32_t count8);

// The OpenGL acceleration panel (sub-window 282) of the tool commands: the
// user presses 有効 or 無効; a change is written to the display settings
// file's ACCELERAT line and takes effect at the next start (message 34).
// Input in another window ends it with that window and event in *win and
// *event; a close or right press with *event -1. 0; azerr x 1000 + 1 the
// panel cannot be opened, + 2 reading input failed (nothing saved).
KV_EXPORT int32_t aoAccelPanel(int32_t* win, int32_t* event);

// A new chained list in the cell pool. 0; 1 (azerr 1) at the pool limit.
KV_EXPORT int32_t albga(int32_t* listNo);
// Writes n words at 1-based position pos of a list, growing its chain.
// 0; 1 (azerr 1) at the pool limit, the list unchanged.
KV_EXPORT int32_t alChainPut(int32_t listNo, int32_t pos, int32_t n, const int32_t* words);

}

namespace kvview {

// The acceleration panel forgets the state it saw (tests).
void accelPanelReset();

}  // namespace kvview
