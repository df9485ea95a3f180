// Files linked to attribute values: the folder the attribute file pickers
// open in, and the repair of stored paths whose folder moved. Paths were
// written on other machines: a path's folder part ends at its last "\" or
// "/", and a repaired path keeps the separator the value used.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// AttrFileFolder: at most 260 bytes, "..\" until a picker stores a folder.
KV_EXPORT int32_t arFileFolder(char* folder, int32_t capacity, int32_t* length);
// Stores the folder of a chosen file (the part up to its last separator);
// 1 (kept) when it is longer than 260 bytes.
KV_EXPORT int32_t arSetFileFolder(const char* path, int32_t length);
// Rewrites every occurrence of the item in the records, the last record
// first, whose folder part equals the old folder byte for byte: the new
// folder, a separator and the value's file name. 0; 2 a value cannot be
// written; 10 no work memory.
KV_EXPORT int32_t arpcfl(int32_t item, const int32_t* records, int32_t count, const char* oldFolder, int32_t oldLength,
                         const char* newFolder, int32_t newLength);

KV_END_C

KV_BEGIN_C

// Open picture windows at most (PictureWinTable).
enum { kPictureWindows = 20 };

// Opens the file of the item's occurrence on the record by the link kind:
// 1 plays a sound, 2 opens a web address or document with its program, 3
// starts a program after a question, 4 opens a document as the desktop
// does. A missing file is searched for by asking for its folder, and the
// stored paths repaired. 0 opened, no value or another kind (also a program
// the user chose not to start); -9 the repair declined or cancelled; -10
// nothing could be opened (a document that is a program or a launcher, a
// program that is not an executable file).
KV_EXPORT int32_t ARMFILE(int32_t kind, int32_t item, int32_t occurrence, int32_t record);
// A click (window < 0) shows the record's picture in a picture window, or
// raises the one that shows it; an event of a picture window (15 close) is
// handled. *opened the new window (0 none). 0; the error of ARMBMPO; -1 an
// unknown window or the end event 999.
KV_EXPORT int32_t ARHBMPI(int32_t window, int32_t event, int32_t item, int32_t occurrence, int32_t record,
                          int32_t* opened);
// A picture window for the value (type 6 a packed DIB, 7 an image file).
// 0; -3 not a picture or no window; -9 repair declined; -10 unreadable.
KV_EXPORT int32_t ARMBMPO(int32_t item, int32_t occurrence, int32_t record, int32_t* window);
// A new picture window of width x height pixels, cascading from (100, 100)
// by 20. 0; -5 twenty are open (message 12001); -4 no free sub-window
// number (12002); -1 it cannot be opened.
KV_EXPORT int32_t ARHBMPX(int32_t width, int32_t height, int32_t* window);
// Closes and forgets a picture window; 1 when it is not one.
KV_EXPORT int32_t arPictureWinClose(int32_t window);
// 12001 (with 20) in a warning box; 12002 and 12003 through the error
// reporter; others nothing.
KV_EXPORT int32_t arPictureMessage(const char* routine, int32_t number);
KV_EXPORT int32_t arPictureWinCount(void);
// Closes every picture window; the cascade starts again.
KV_EXPORT void arPictureWinReset(void);

KV_END_C
