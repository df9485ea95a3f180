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

// Edits the value of the item (and occurrence, 0 none yet) of the first
// record in the text editor and stores it on every record: text items
// their text, text-file items the file they name (shown read-only; the
// file is never written). A negative item asks for a new file first. 0
// stored; -1 no record or the pick was cancelled (window 0, event -1); -10
// the file cannot be read; 100 no text buffer; after a cancelled or left
// editor the status word as it stands (-1 after failed input). *count is
// 0 whenever nothing was stored.
KV_EXPORT int32_t ARMTXT(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count, int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount);
// Sub-window 4, the number entry: opened anew and its edit focused. 0; 1
// it cannot be.
KV_EXPORT int32_t arNumberWindowOpen(void);
// Sub-window 7 where it stands, sized for a picture of width x height under
// its two buttons, opened anew. 0; 1 it cannot be.
KV_EXPORT int32_t arPictureWindowOpen(int32_t width, int32_t height);

KV_END_C
