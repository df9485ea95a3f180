// The view input loop: where a running command waits for a point, a pick
// or a key in the view windows. The program "AWINPX" is on the command
// language's stack while it runs; view commands queued meanwhile (strip
// buttons, popups, arrow keys, menus) run between two events without
// ending the wait, and a command of any other program ends it with 999.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// entry 1..4 picks the reader (awMenuInput, awAnyInput, awMenuInputEx,
// awAnyInputEx); routine names the caller in messages. Always 0. Source -n
// with the point for a click in window n; n for a key (30) or timer (18)
// at window n's frame; 0 with event 33 when the undo journal moved past
// the running command's mark; event 999 ends the caller's input.
KV_EXPORT int32_t AWINPX(const char* routine, int32_t entry, int32_t* source, int32_t* event, double* point,
                         int32_t* extra1, int32_t* extra2, int32_t* extra3);
KV_EXPORT int32_t awinp1(int32_t* source, int32_t* event, double* point);
KV_EXPORT int32_t awinp2(int32_t* source, int32_t* event, double* point);
KV_EXPORT int32_t awinp3(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2,
                         int32_t* extra3);
KV_EXPORT int32_t awinp4(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2,
                         int32_t* extra3);
// The walk flags read by the view movement dialog (command 27).
KV_EXPORT void awSetWalkFlags(int32_t flags);
KV_EXPORT extern int32_t walkFlags;
// The window the next fetched command applies to when its event named none.
KV_EXPORT extern int32_t cmdTargetWin;

}  // extern "C"
