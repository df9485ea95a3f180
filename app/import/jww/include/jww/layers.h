// The drawing's counterparts of one JW layer group and layer: the model
// group (or the current sheet), the named layer and the layer cell, made on
// first use with names from the import prefix, the JW numbers and names and
// the naming options.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// What the import keeps of one JW group.
struct JwwGroupEntry {
    int32_t group;  // target group id, 0 until made (the sheet's id on a sheet)
    char name[256];
    int32_t nameLength;
    int32_t level;  // the number after "#lv" in the name, 0 when none
};

KV_BEGIN_C

// 0 when the group, named layer and cell ids are all set; 1 on failure
// (message shown, none when no sheet is current).
KV_EXPORT int32_t bjwLayer(int32_t groupNumber, int32_t layerNumber, const char* prefix, int32_t prefixLength,
                           const char* groupName, int32_t groupNameLength, int32_t groupLevel, double levelFactor,
                           const char* layerName, int32_t layerNameLength, int32_t* group, int32_t* layer,
                           int32_t* cell);

KV_END_C
