// The four one-switch panels of point input (snap sound, automatic
// auxiliary lines, projection onto the work plane, coordinate read-out).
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

}  // extern "C"
