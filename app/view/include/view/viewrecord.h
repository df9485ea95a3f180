// The window view record (settings tag 20036): one view window's whole view
// definition, written for the session save, the window journal and the
// sheet code; the shell's reader re-creates windows from a run of them.
//
// Invariants
//  - A record is written only whole: every group is checked against the
//    room before it is written, and the count (word 0's second int) is the
//    last thing written.
//  - In the all-windows form a parent is written as its position among the
//    written windows plus 3, so that the reader can find it again whatever
//    numbers the re-created windows get.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// n > 0: the record of window n alone (0 words when n is no window of the
// current drawing); n = 0: the window settings records 20014, 20015, 20030,
// then one record per window of the current drawing (none in settings mode,
// awWinStoreMode 1). (buffer, room in 8-byte words, out words written); 0,
// or 1 (azerr 1) when a group does not fit or a sheet view's name cannot be
// read (the count is then not to be used).
KV_EXPORT int32_t awWinViewRecord(int32_t n, int64_t* buffer, int32_t room, int32_t* written);
// The session writer: awWinViewRecord with n = 0.
KV_EXPORT int32_t awSaveViewRecords(int64_t* buffer, int32_t room, int32_t* written);

}  // extern "C"
