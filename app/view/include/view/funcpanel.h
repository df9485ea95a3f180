// The partner pick: the click that names the window whose view box the
// partner master outlines.
//
// Invariants
//  - The view-command busy flag and the pick flag (awPartnerPair[3]) are
//    cleared on every return.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Reads view-window events until a click in a model view window that is
// not attached, not a sheet window and not the partner master; that window
// becomes the partner (awPartnerPair[1]) and its outline is shown, *event
// -1. Cancel (3) gives -1, 999 is passed on; other events are read past.
KV_EXPORT void awPickPartnerWin(int32_t* source, int32_t* event, double* point);

}  // extern "C"
