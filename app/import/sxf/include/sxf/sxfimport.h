// The SXF import command: one .sfc file read into a new sheet of the
// current drawing in passes over the file, as one undoable operation that
// a failure rolls back, with its log section and closing line.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads the file (length 0: asked for; below 0: the name ends at its NUL;
// names of 260 bytes or more are refused with 0) onto a new sheet of the
// scale given when the file gives none. 0 with *sheet the new sheet (also
// for a cancelled dialog, *sheet 0 then), or the failing step's result,
// also in azerr, with *sheet 0: 2 the sheet, 3 the set-up, 4 the file, 5 to
// 9 the tables, 10 the curves, 11 the sub-figures, 12 the sheet pass or its
// figures, 13 the close, 14 the tear-down, 15 the window, 16 the deferred
// curves, 20 the undoable operation.
int32_t bktxfi(const char* name, int32_t length, int32_t scale, int32_t* sheet);

// The file dialog in the folder of key DXSERVER until an .sfc file is
// chosen: 0 with its path in name (NUL-terminated), 1 cancelled (name
// emptied). capacity: the name's room, 260.
int32_t bkiFileOpenDlg(char* name, int32_t capacity);

// Opens the file for reading (mode 0) with its log line; 0 or 1.
int32_t bkiOpen(const char* path, int32_t mode);
// Closes it; 0 or 1.
int32_t bkiClose(void);

// The set-up of one import: the work database on two temporary files and
// the tables preset. 0, 1 no temporary names, 2 no work database.
int32_t bkiWorkOpen(void);
// The tear-down: the work database dropped, its files deleted, the tables
// freed. 0, or 1 when the database did not close.
int32_t bkiWorkClose(void);

KV_END_C
