// The parameter table of the running command as the input loop shows it
// before each wait: window 290 laid out for the command's rows, eight at a
// time, with their labels, key pictures and values, the section picture
// left of them and the placement grid right of them.
#pragma once
#include <cstdint>

#include "figset/params.h"
#include "hlwaz/export.h"

extern "C" {

// Builds, refreshes or closes window 290 for the command's row list (the
// refresh as ParamPanelRefresh asks). 0; -1 (azerr -1) the window cannot be
// opened or shown.
KV_EXPORT int32_t apParamTablePanel(void);
// One event of the window as laid out here: a key picture toggles free and
// fixed; a value is typed, stored by the table's rules and redrawn; *changed
// the key (0 none; -1 or -2 the grid of variant 1 or 2), *pending the row
// typing goes on at (0 none), scrolled into view. 1 when the window is not
// laid out here (nothing written).
KV_EXPORT int32_t apParamTableEvent(int32_t window, int32_t* event, int32_t* changed, int32_t* pending);
// The first list position shown (0-based) and the number of rows shown.
KV_EXPORT int32_t apParamTableFirst(void);
KV_EXPORT int32_t apParamTableShown(void);
// Forgets the layout (the window's definition is reloaded on the next build).
KV_EXPORT void apParamTableReset(void);

}  // extern "C"
