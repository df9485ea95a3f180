// The four one-switch panels of point input (snap sound, automatic
// auxiliary lines, projection onto the work plane, coordinate read-out),
// and the key-in table.
//
// Invariants
//  - A click on a choice stores it at once; there is no Cancel.
//  - A click on the choice already made changes nothing and has no after-effect.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Each takes the event variables in and out and returns 0; azerr x 1000 + 1
// when the panel cannot be shown, azerr x 1000 + 2 when reading an event
// fails. *event -1 after the right button or the close box, else the event
// that ended the panel.
KV_EXPORT int32_t bwSnapSoundPanel(int32_t* source, int32_t* event);
KV_EXPORT int32_t bwAuxLinePanel(int32_t* source, int32_t* event);
KV_EXPORT int32_t bwProjectPanel(int32_t* source, int32_t* event);
KV_EXPORT int32_t bwCoordModePanel(int32_t* source, int32_t* event);

// The key-in table: its sub-window and whether it is shown (1 shown, 0
// closed, -1 its sub-window is not defined). Point input reads the switch
// as its read-out mode.
KV_EXPORT extern int32_t bwKeyinTableWin;
KV_EXPORT extern int32_t bwKeyinTableShown;
// Tool 217 (and the start-up): the key-in table opened afresh with its
// read-outs at 0 and the item "キーイン表" checked. 0; 1 (azerr 1) when it
// cannot be opened or shown.
KV_EXPORT int32_t bwKeyinTableOpen(void);

}  // extern "C"
