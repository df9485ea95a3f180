// The numeric entry panel (sub-window 295): where the point being moved
// lies, as offsets from where its drag started or as coordinates of the
// work frame, and the values the user types for it. The dimension editors
// and the parameter dialogs of the edit commands use it too.
//
// Invariants
//  - Values are stored in model units; the panel shows and takes them
//    times the drawing scale of the current window.
//  - A value that does not fit its 10 characters is shown as '*' and never
//    read back from the cell.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

struct EntryPanelValues {
    double relative[3];  // the point minus where the drag started
    double absolute[3];  // the point in the work frame
    int32_t axisCount;   // 2 or 3, set when the panel opens
};
KV_EXPORT extern struct EntryPanelValues entryPanelValues;
// 1 the panel shows and takes relative values, 0 absolute ones; only the
// panel's button changes it.
KV_EXPORT extern int32_t entryRelative;

// Opens and shows the panel with the button and labels of the mode (the
// values are not drawn). 0 (also when already shown: nothing changes); 1
// (azerr 1) the window did not open or show.
KV_EXPORT int32_t bqOpenEntryPanel(int32_t axisCount);
// Draws the values of the mode, rows 1 to axisCount.
KV_EXPORT void bqShowEntryValues(void);
// One event of the panel: 0 values entered (entered = the three values of
// the mode in model units, *event -1; *event stays 999 when the typing
// ended the whole input), 1 nothing to apply, 2 the user closed the panel.
KV_EXPORT int32_t bqmedd(int32_t* source, int32_t* event, double* entered);
// Closes the panel; harmless when it is not open.
KV_EXPORT void bqCloseEntryPanel(void);

KV_END_C
