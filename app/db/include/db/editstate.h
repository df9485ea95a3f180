// State shared with the edit commands: the selection list, the attribute
// cache of the figure-entry code and the element-creation command's switch.
// Defined here until the edit commands own them; the drawing's model
// initialisation and the layer-state reset clear them.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kSelectionRoom = 2000, kFigureAttrCacheRoom = 100 };

// The edit commands' selection: element numbers in the order added, in a
// buffer of capacity entries (0: none). It starts on a built-in buffer of
// kSelectionRoom entries; the edit commands move it to the heap and grow it.
typedef struct SelectionListState {
    int32_t capacity;
    int32_t count;
    int32_t* ids;
} SelectionListState;
KV_EXPORT extern SelectionListState SelectionList;

// The figure-entry code's cache of attribute layouts (record ids).
typedef struct FigureAttrCacheState {
    int32_t capacity;   // always kFigureAttrCacheRoom
    int32_t count;
    int32_t layouts[kFigureAttrCacheRoom];
} FigureAttrCacheState;
KV_EXPORT extern FigureAttrCacheState FigureAttrCache;

// Read by the element-creation command when it ends: 0 announces the
// elements it was built from as deleted. Starts at 0.
KV_EXPORT extern int32_t CreateKeepBase;

// The count of the element-creation command's list of base elements.
KV_EXPORT extern int32_t CreateBaseCount;

// Where the selection's ids and its count live (the ids until the list next
// grows).
KV_EXPORT void b0SelectionList(int32_t** ids, int32_t** count);

KV_END_C

KV_BEGIN_C

// Updates the selection with overlay graphics on: mode 0 empties it first
// (removing the highlight, or the temporary elements of a temporary
// selection) and adds ids, mode 2 adds the ids not selected yet, any other
// mode toggles each id. 0; 1 (azerr 1) when the selection is full (the ids
// that fitted stay selected).
KV_EXPORT int32_t b0ech2(const int32_t* ids, int32_t n, int32_t mode);

KV_END_C
