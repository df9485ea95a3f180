// The layer mapping of the MPX and PLY importers: a source layer table into
// layers and layer-group cells of the drawing, in the target group of the
// import (a new model group named by the model prefix, or the current
// sheet group). Cells are made without registering them in the view
// windows.
//
// Results: 0; 1 no target group; 2 a layer name that cannot be made
// acceptable; 3 a cell that cannot be made; 4 the new cell's attributes
// cannot be written. Entries before the failing one keep their cells.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/mpxread.h"

KV_BEGIN_C

// One cell id per entry into ids and the entry (0 for an entry marked not
// to import; negated for a new cell of a negative pen). The converters'
// tables (bjmUseTables) give the new cells' attributes.
KV_EXPORT int32_t bjmMapLayers(MpxLayerEntry* entries, int32_t count, int32_t* ids);
// The PLY import's one layer "PLY" in a new model group (or the current
// sheet group); ids[i] its cell. 0-3.
KV_EXPORT int32_t blpMapLayers(int32_t* ids, int32_t count);
// The target group of the last mapping of the importer (kBjMpx, kBjPly).
KV_EXPORT int32_t bjmTargetGroup(int32_t importer);

KV_END_C
