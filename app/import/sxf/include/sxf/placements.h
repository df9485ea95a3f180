// SXF placements of figures defined elsewhere: the symbols SXF predefines
// by name, kept as parts of their own class and placed as point members,
// and the sub-figures of the file placed by name.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// EXTERNALLY_DEFINED_SYMBOL: the point member of the symbol's part, the
// part built and registered on first use; a name the symbol builder does
// not know is written as its text. 0, 1 no room, 2 the attributes failed,
// 3 the symbol not built, 5 its figure not stored, 6 its figure of members
// not stored, 10 no work memory.
int32_t bkiDEFS(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);

// The target of a sub-figure name: a part id (> 0) of the import's three
// classes, or -1 - the position in the assembly table of an assembly that
// is not a part. 0, 3 a class's part file not opened, 4 neither.
int32_t bkiFindTarget(const char* name, int32_t* target);

// SFIG_LOCATE: the point member of a part with the placement's scales,
// the part's image figures scaled with it; an assembly that is not a part
// writes nothing (*written 0) and has its figure brought to the sheet's
// scale. 0, 1 no room, 2 the target not found or its figure not read or
// stored.
int32_t bkiLocate(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);

KV_END_C
