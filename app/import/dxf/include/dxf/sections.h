// The readers of the sections before the entities: HEADER, CLASSES, TABLES
// (counted, then read), the image definitions of OBJECTS and BLOCKS (names
// registered, then read).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Each takes the open file: 0; 10 the end of the file; 11 the first group is
// not a group 0; 12 a damaged group. A reader that meets another section
// goes back to where it was called and answers 0.
KV_EXPORT int32_t bdHeaderIn(FILE* file);
KV_EXPORT int32_t bdClassesSkip(FILE* file);
KV_EXPORT int32_t bdTablesCount(FILE* file);
// 22 DIMSTYLE, 23 LTYPE, 24 LAYER, 25 STYLE table failed.
KV_EXPORT int32_t bdTablesIn(FILE* file);
// 1 or 5 an image definition failed.
KV_EXPORT int32_t bdObjectsScan(FILE* file);
KV_EXPORT int32_t bdBlockNamesReg(FILE* file);
// 1 or 5 a block failed.
KV_EXPORT int32_t bdBlocksIn(FILE* file);

// The program's point style of a $PDMODE value.
KV_EXPORT int32_t bdPointStyle(int32_t pdmode);

KV_END_C

KV_BEGIN_C
// The run's tables sized from the counts (the layer table one entry more
// than its count, the style table at least one entry). 0; 14 no memory.
KV_EXPORT int32_t bdAllocTables(void);
KV_EXPORT void bdFreeTables(void);
KV_END_C
