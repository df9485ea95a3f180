// The settings dialog of the work-plane grid (sub-window 81): default grid
// range and pitch of the current window's kind, grid style, the grid and
// axes switches and whether work planes follow the current layer.
//
// Invariants
//  - Edits go to working copies; only OK stores them. Lengths are shown
//    times the current window's drawing-scale factor and stored divided by it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 1: a change of the current layer or its floor height moves the work planes.
KV_EXPORT extern int32_t bwPlaneFollowsLayer;

// The dialog. 0; 1 (azerr 1) the sub-window cannot be shown; 2 reading an
// event failed. *event -1 after OK or Cancel, else the event that ended it.
KV_EXPORT int32_t bwnspr(int32_t* source, int32_t* event);
// Takes w's coordinate axes off the screen and forgets them.
KV_EXPORT void awHideAxes(int32_t w);

}  // extern "C"
