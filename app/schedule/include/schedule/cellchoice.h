// The in-cell choice list: an open drop-down laid exactly over one cell of a
// grid field, as if the cell had become a combo box, with its own small
// event loop. The schedule picks the kind of a new special row with it; the
// property dialogs, the parts library and the materials panel pick inside
// their grids.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The list of the n texts over cell (row, column) of field f of pane p of
// sub-window n (row or column 0: the field's height or width, placed at the
// first cell), *index preselected (-1 none). 0 an entry taken: *index, its
// text (not copied and *length 0 when it does not fit in capacity - 1 bytes);
// 1 cancelled (*index as it was); 10 (status 10) n has no definition; 5
// (status 5) the list could not be shown. *eventWindow and *event are the
// event that ended the loop: -1 after a choice in the list, 999 kept.
KV_EXPORT int32_t ckCellChoice(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column,
                               const char* const* texts, int32_t n, int32_t* index, char* text, int32_t capacity,
                               int32_t* length, int32_t* eventWindow, int32_t* event);

KV_END_C
