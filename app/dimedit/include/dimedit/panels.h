// The property panels of a dimension under edit: sub-window 177 for the
// dimension records and 182 for the dimension extensions. They show the
// current dimension settings (DimSettings) and the value table
// (dimValueTable) and write the user's changes back into them; the editor
// rebuilds the element afterwards.
//
// kind: 0 linear, 1 angular, 2 diameter, 3 radius.
//
// Invariants
//  - The panels keep no data of their own: a fill rewrites every control
//    from the settings and the table.
//  - Lengths are shown times the drawing scale and stored divided by it;
//    marker size 2 of the length-and-angle kinds is shown in degrees.
//  - The value texts of the settings stay in one encoding: whenever the
//    UTF-16 bit changes, all of them are converted.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Opens sub-window 177 (182) at its defined place and width, 309 (391)
// pixels high for kind 0 and 252 (332) for the others, fills and shows it.
// 0; 2 (azerr 2) when it cannot be opened or shown.
KV_EXPORT int32_t bqsnOpenPanel(int32_t kind);
KV_EXPORT int32_t bqsnOpenPanelExt(int32_t kind);
// Rewrites the open panel from the settings and the table. 0 (nothing done
// when the panel is not open).
KV_EXPORT int32_t bqsnFillPanel(int32_t kind);
KV_EXPORT int32_t bqsnFillPanelExt(int32_t kind);

// One event of panel 177 (182): *window and *event the event, changed when
// a typed cell ended with a press elsewhere, which is then handled too.
// 0 something may have changed (rebuild the element); 1 the panel closed,
// the place is not editable, or the input was cancelled.
KV_EXPORT int32_t bqsnpt(int32_t kind, int32_t* window, int32_t* event);
KV_EXPORT int32_t bqsnptExt(int32_t kind, int32_t* window, int32_t* event);

KV_END_C
