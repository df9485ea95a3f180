// The run's tables read from the TABLES section (layers, text styles,
// dimension styles, line types), the rules that name a DXF layer in the
// drawing, the version class and the image definitions of the OBJECTS section.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

struct DxfLayerEntry {
    char drawingName[256];
    char dxfName[256];
    int32_t excluded;
    char lineType[128];
    int32_t colour;      // DXF colour number, negative when the layer is off
    int32_t lineWeight;  // hundredths of a millimetre, -3 the default
};

struct DxfStyleEntry {
    char name[256];
    int32_t flags;  // 4 vertical text
    double height;
    double widthFactor;
    double oblique;       // degrees
    int32_t mirrorFlags;  // 2 left to right, 4 upside down
    char font[256];
    char bigFont[256];
};

struct DxfDimStyleEntry {
    char name[256];
    int32_t value;  // group 77
};

struct DxfLineTypeEntry {
    char name[256];
    int32_t number;  // the drawing's line type, 1 solid
};

struct DxfImageDef {
    char path[256];
    int32_t handle;
};

struct DxfImageDefTable {
    DxfImageDef entries[256];
    int32_t count;
};

KV_BEGIN_C

// The table readers, called after the group 2 that names the table; *count
// holds the entries stored so far. 0 at ENDTAB; 1 a further entry would pass
// its count (LTYPE: also more than 50 elements); 10 the end of the file; 11 a
// group 0 that is neither the entry's name nor ENDTAB; 12 a damaged group
// (LTYPE also a 51st dash); LAYER 19 a name that cannot be formed.
KV_EXPORT int32_t bdReadLayerTable(FILE* file, int32_t* count);
KV_EXPORT int32_t bdReadStyleTable(FILE* file, int32_t* count);
KV_EXPORT int32_t bdReadDimStyleTable(FILE* file, int32_t* count);
KV_EXPORT int32_t bdReadLineTypeTable(FILE* file, int32_t* count);

// The layers that entities of the ENTITIES section name and the LAYER table
// lacks, added to the run's table after the table's own entries with the
// default attributes (colour 7, CONTINUOUS, the default weight), as other
// readers make them on first use; the file is left where it was. A name the
// drawing cannot take is left out. 0; 14 no memory.
KV_EXPORT int32_t bdLayersOfEntities(FILE* file);
// The first kept layer entry whose DXF name equals name exactly; -1 none.
KV_EXPORT int32_t bdDxfLayerIndex(const char* name);
// The drawing name of a layer named by an entity or a block (group 8): the
// run's prefix rules and the short form. 0; 19 it cannot be formed.
KV_EXPORT int32_t bdEntityLayerName(const char* dxfName, char* out, int32_t* length);

// A name over 35 bytes gets its 38-byte short form (out holds 256 bytes, NUL
// ended). 0; 1 (azerr 1) the short-name table is full.
KV_EXPORT int32_t bdShortName(const char* name, char* out, int32_t* length);
KV_EXPORT int32_t bdRegisterShortName(const char* name, char* out, int32_t* length);
KV_EXPORT void bdResetShortNames(void);

// The run's name and layer prefix. 0; 14 no work memory.
KV_EXPORT int32_t bdclr1(void);

KV_EXPORT void bdSetVersionClass(int32_t value);
KV_EXPORT int32_t bdGetVersionClass(void);

// One IMAGEDEF object, after its group 0. 0; 10 the end of the file; 12 a
// damaged group.
KV_EXPORT int32_t bdReadImageDef(FILE* file);
KV_EXPORT DxfImageDefTable* bdImageDefs(void);

KV_END_C
