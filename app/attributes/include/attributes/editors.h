// The attribute value editors' shared pieces: the file pickers of the
// linked-file kinds, which open where the last pick of any of them was
// (arFileFolder) and accept only their own endings.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// name: in the current name (used as the dialog's start when 1-259 bytes),
// out the chosen path; *length in/out. 0 chosen; 1 cancelled. A name with
// another ending is refused with message 2803 and the dialog opens again.
// Text files (".txt").
KV_EXPORT int32_t ARFTXT(char* name, int32_t capacity, int32_t* length);
// Programs (".exe").
KV_EXPORT int32_t ARFAPP(char* name, int32_t capacity, int32_t* length);
// Pictures (".bmp", ".jpg", ".png", ".tif").
KV_EXPORT int32_t ARFBMP(char* name, int32_t capacity, int32_t* length);
// Sounds (".wav").
KV_EXPORT int32_t ARFWAV(char* name, int32_t capacity, int32_t* length);
// Web pages (".htm", ".html").
KV_EXPORT int32_t ARFWWW(char* name, int32_t capacity, int32_t* length);

KV_END_C
