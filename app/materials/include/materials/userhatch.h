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

}  // extern "C"
