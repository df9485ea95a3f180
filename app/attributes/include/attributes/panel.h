// The attribute panel, sub-window 9: one row per attribute entry of an
// element (its own record's entries, then those inherited from its part
// definition) with the item's name, the picture of its type and its value;
// picking an entry for an editor or for a text that shows it, and the
// chooser of one of an element's attribute records (sub-window 53). The
// rows live in the shared panel state (attributes/cache.h). Statuses are
// also stored in azerr.
//
// Event pairs: (sub-window, event code) as the point input gives them.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Opens sub-window 9 when it is not shown (headings "項目名", "データ"),
// clears the highlight and fills the rows of the record (element 0: none).
// 0; 1 the window cannot be opened; 2 the rows cannot be filled.
KV_EXPORT int32_t arPanelOpen(int32_t element, int32_t record);
KV_EXPORT void arPanelClose(void);
// Fills the rows from the record and the element's inherited records and
// draws them. 0; 1 the list is full (message 13701, the first 1199 kept);
// 10 no work memory.
KV_EXPORT int32_t AR1SET(int32_t element, int32_t record);
// One event of the panel: *item 0 nothing, minus the item a row selected
// (press), the item a row handed to an editor (double click); *occurrence
// the row's occurrence. 1 for a scroll of the panel, else 0.
KV_EXPORT int32_t AR1PNT(int32_t window, int32_t event, const double* point, int32_t element, int32_t memo,
                         int32_t record, int32_t* item, int32_t* occurrence);
// Highlights the row of that owner, item (low 16 bits of the reference)
// and occurrence; a structure opens the sub-item panel as a chooser on the
// sub-item of the high 16 bits. 0.
KV_EXPORT int32_t arPanelSelect(int32_t owner, int32_t reference, int32_t occurrence);
// The pickers' handler of sub-windows 9 and 59: 0 with *reference minus
// the packed item of a usable entry and *occurrence; else 1.
KV_EXPORT int32_t AR1PNTZ(int32_t* window, int32_t* event, int32_t element, int32_t record, int32_t* reference,
                          int32_t* occurrence);
// Lets the user choose one of the element's attribute records in
// sub-window 53: 0 (*record and *event -1 when one was chosen, else the
// event that ended it); 1 the window cannot be opened; 2 input failed.
KV_EXPORT int32_t arSetChoose(int32_t* window, int32_t* event, int32_t element, int32_t* record);

// Draws the visible rows from the panel's scroll position.
KV_EXPORT void arPanelDraw(int32_t element, int32_t record);
// Panes 2 and 3 of the panel repainted empty.
KV_EXPORT void arPanelClear(void);
// Redraws the elements of the current view window that show attribute
// texts. 0; 1 no work memory.
KV_EXPORT int32_t arxrds(void);

KV_END_C

#ifdef __cplusplus
#include <string>

namespace kv::attributes {

// What the value cell of an entry shows: a text, or the name of a picture.
struct arRowValue {
    std::string text;
    std::string picture;
};
// The value cell of the occurrence of the item in the owner record (the
// element's measures for the computed items).
arRowValue arPanelRowValue(int32_t owner, int32_t item, int32_t occurrence);
// The window-database picture of an item type, nullptr from 22 on.
const char* arTypePicture(int32_t type);
// The switch arFollowsScheduleDate answers (attribute texts following the
// schedule date), 0 at start.
int32_t& followsScheduleDate();
// The element and record of the last arPanelOpen.
int32_t panelElement();
int32_t panelRecord();

}  // namespace kv::attributes
#endif
