// The figures of the symbols SXF names instead of drawing them: the two
// tile symbols it predefines, and any other name as a centred text showing
// the name, so that the symbol stays visible. 2D elements into a caller's
// stream of 8-byte words.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The figure of the symbol named at offset 12 of record (SxfSymbolRecord
// layout; the text form stands at its X and Y). 0 with *written; 1 when
// the form does not fit, nothing written then.
int32_t bkiSymbolFig(const void* record, double* out, int32_t capacity, int32_t* written);

KV_END_C
