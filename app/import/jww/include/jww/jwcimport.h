// The JWC import command: a JWC drawing read into the model or the current
// sheet as the undo step "JWC入力".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads a JWC file into the current drawing (length > 0: that many bytes of
// name; < 0: up to its NUL; 0: the user picks the file). 0 done, or left
// before reading (the chooser or the dialog cancelled, a name past 259
// bytes); else the status, also in azerr: 12 the file cannot be opened, 1
// its header is damaged, 14 no work buffers (or no free prefix), 2 the
// first pass failed, 3 the main pass failed, 13 the file cannot be closed.
// A failure leaves the drawing as it was.
KV_EXPORT int32_t bjcadi(const char* name, int32_t length);

KV_END_C
