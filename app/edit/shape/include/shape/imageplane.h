// The image-plane edit (edit command mode 26): a rectangular plane figure
// scaled by its eight handles and moved by a drag inside it, each change
// one operation merged into the previous one of its caption.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// *figure the plane to edit (0: the user picks one); on return the plane
// still in edit, or 0 after Esc, Enter or a click on empty space. A click
// outside the rectangle on another element gives that element in *picked
// and ends. A right click ends with the event set to -1; 999 or a press in
// another window ends with the event left as it came. 0; 3 the point input
// failed (azerr 3).
KV_EXPORT int32_t b0TPlanEdit(int32_t* figure, int32_t* window, int32_t* event, int32_t* picked);

KV_END_C
