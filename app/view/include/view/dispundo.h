// The replay of a step's display journal on undo and redo: every record is
// applied to the windows' indexes and lists and rewritten in place, so that
// the same journal replays the other way later.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Replays n journal words: direction 1 undo (records from the last to the
// first), any other value redo. Six walks in a fixed order, each taking its
// own kinds; pair kinds become their partners, swap kinds (17, 18, 20, 28)
// keep the values they replaced. 0; 2 (azerr 2) a damaged record frame,
// nothing replayed; else the azerr of the last failing redisplay (the rest
// of the journal is replayed all the same).
KV_EXPORT int32_t aoundo(int32_t direction, int32_t* words, int32_t n);
// 1 while aoundo runs.
KV_EXPORT int32_t aoUndoReplaying(void);

}  // extern "C"
