// The DXF import command: one file read into the current drawing as the
// undo step "DXF入力", and the run state around it.
#pragma once

#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads a DXF file (length 0: the user picks it; below 0: the name ends at
// its NUL). 0 done or cancelled; else the failure code, also in azerr, with
// the drawing as before: 1 a section, 2 the blocks, 3 the layers, 4 a
// figure batch, 5 the filing, 7 the run name, 12 the file cannot be opened
// or read, 13 closing it, 14 no memory, 16 the settings file, 17 the
// settings tables, 18 a name over 259 bytes, 19 an unreadable TABLES count.
KV_EXPORT int32_t bdtxfi(const char* name, int32_t length);
// The per-run start: warnings cleared, tables reset, run name chosen. 0; -1.
KV_EXPORT int32_t bdInitRun(void);
// The run's parts class dropped when it holds nothing the drawing keeps.
KV_EXPORT void bdEndRunClass(void);
KV_END_C
