// The JWC import's options, its dialog, and the groups, layers and cells
// its layers and auxiliary layers become in the drawing.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/jwcread.h"

// The four int32 values of settings record 20047.
struct JwcOptions {
    int32_t conversion25d;  // 1 height texts, guide figures and the raise pass
    int32_t layerState;     // 1 only the layers the file switches on
    int32_t face;           // 1 faces between the heights, 0 expanded figures
    int32_t spare;
};

// The auxiliary layers of a layer group.
enum JwcAuxiliary : int32_t { kJwcVirtualPoints = 1, kJwcAuxTexts = 2, kJwcAuxLines = 3, kJwcAuxPoints = 4 };

KV_BEGIN_C

KV_EXPORT JwcOptions* bjcOptionValues(void);
// The four values as one array (JwwApi.bjcOptions).
KV_EXPORT int32_t* bjcOptionArray(void);
// Back to the start values 1, 0, 0, 0.
KV_EXPORT void bjcOptionsReset(void);

// The JWC import dialog (sub-window 181): CANCEL, O K and OPTION. 0 O K,
// -1 cancelled or closed, 1 (azerr 1) the window cannot be opened or
// shown. The file name is not used.
KV_EXPORT int32_t bjthin(const char* name, int32_t length);
// The option window (sub-window 176): a radio button sets its option at the
// click (the 2.5D and face panes disabled for a sheet target). Ends on 3 or
// 15 (no event handed back: *window 0, *event none) or on 999 or an event
// of another window (handed back in *window, *event); returns *event.
// azerr 1 when it cannot be opened, 2 when it cannot be shown.
KV_EXPORT int32_t bjcOptionWindow(int32_t* window, int32_t* event);

// The tables of one import cleared, with the file's names (kept, may be
// null: no names) they take their names from.
KV_EXPORT void bjcLayersClear(const JwcLayerFlags* file);
// The cell of JWC layer number `layer` (mode 0) or of auxiliary kind mode
// 1-4 of its group, made on first use and its coordinate system made
// current. 0; 5 the group cannot be made or its name is taken; 9 the layer
// or the cell cannot be made.
KV_EXPORT int32_t bjcLayerCell(int32_t mode, int32_t layer, int32_t* cell);
// The cells made so far: those of the layers (group by group, layer by
// layer), then the auxiliary ones (kind by kind); at most max. Their count.
KV_EXPORT int32_t bjcCells(int32_t* out, int32_t max);
// The height of a JWC layer from its "#lv" name (0 before its cell is made).
KV_EXPORT double bjcLayerHeight(int32_t layer);
// The flag of a record that could not become a figure.
KV_EXPORT void bjcSkippedGet(int32_t* flag);
KV_EXPORT void bjcSkippedSet(int32_t flag);

KV_END_C
