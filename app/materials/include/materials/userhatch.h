// User hatching and the hatch pattern table the program starts with.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Fills the hatch pattern table at start-up from the file of key
// HATCHING.DAT. 0; 1 a key is missing; 2 the file exists but is damaged or
// cannot be read; 3 there is no file and its source cannot be compiled; 4
// the compiled table cannot be written. A failure is shown (message 10139
// with the status) and leaves the table empty: the run goes on.
KV_EXPORT int32_t APINITHP(void);

// The layer command's user-hatch registration on the hatch panel's user
// list: a name typed (or a registered one picked), then a rectangle in a
// view window whose lines, cut to it, become the pattern. 0 when left (the
// event code -1 after a cancel with nothing under way); 2 a wait failed or
// the rectangle is of another kind; 3 its box cannot be made; 4 a figure
// cannot be read; 5 the pattern cannot be collected; 6 it cannot be stored;
// 7 the panel cannot be opened; 8 the panel's input failed.
KV_EXPORT int32_t apRecUHat(int32_t* window, int32_t* event);
// Deletes the user hatchings picked on the panel, with their placed
// figures; one that a part uses is kept (message 21018). 0 when left, also
// after a failed deletion (rolled back); 1 a wait or the panel's input
// failed; 7 the panel cannot be opened.
KV_EXPORT int32_t apDelUHat(int32_t* window, int32_t* event);

}  // extern "C"
