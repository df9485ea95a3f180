// The import-wide state of the DXF import: one static record that every
// reader and converter of the import reads, with the options it runs under
// and the settings tables of the DDXFIN file.
#pragma once

#include <stdint.h>

#include "dxf/api.h"
#include "hlwaz/export.h"

// One row of the R12 line widths: a DXF colour number (-1 none) and its
// width in millimetres.
struct R12WidthRow {
    int32_t colour;
    double width;
};

struct R12WidthTable {
    R12WidthRow rows[256];
    int32_t count;
};

// One row of the font map: a DXF font file name and the font to use for it.
struct FontMapRow {
    char font[256];
    char replacement[256];
};

struct FontMap {
    FontMapRow rows[256];
    int32_t count;
};

struct DxfLayerEntry;
struct DxfStyleEntry;
struct DxfDimStyleEntry;
struct DxfLineTypeEntry;

// Nine entry counts in the order APPID, BLOCK_RECORD, DIMSTYLE, LTYPE,
// LAYER, STYLE, UCS, VIEW, VPORT.
struct DxfTableCounts {
    int32_t appid;
    int32_t blockRecord;
    int32_t dimStyle;
    int32_t lineType;
    int32_t layer;
    int32_t style;
    int32_t ucs;
    int32_t view;
    int32_t vport;
};

struct DxfImportState {
    int32_t showDialog = 1;
    int32_t targetKind = 3;  // 1 sheet layers, 3 model layers
    char runName[41] = {};
    char layerPrefix[41] = {};
    int32_t noTables = 0;
    char fileFolder[512] = {};
    int32_t fileEncoding = 0;  // AzTextEncoding of the whole file
    int32_t convertValues = 1;
    int32_t codePage1252 = 0;  // $DWGCODEPAGE ANSI_1252 in a file not read as UTF-8
    double unitScale = 1;
    int32_t inBlocks = 0;
    int32_t dimensionBlock = 0;  // 1 while a block named "*D..." is read
    int32_t wipeOutLayer = 0;
    int32_t wipeOutLayerId = 0;
    int32_t runClass = 0;
    int32_t warnings = 0;
    double extents[7] = {};
    int32_t pointMode = -1;
    double pointSize = 0;
    int32_t applyOffset = 0;
    int32_t asPart = 0;
    int32_t newPart = 0;
    // The class and the name the new part is registered under.
    char partClass[257] = {};
    int32_t partClassLength = 0;
    char partName[257] = {};
    int32_t partNameLength = 0;
    int32_t versionClass = 2000;  // carried over from one import to the next

    // The run's tables: storage owned by the import command, sized from
    // the counts; the readers never store past a count.
    DxfTableCounts counts = {};
    DxfLayerEntry* layers = nullptr;
    DxfStyleEntry* styles = nullptr;
    DxfDimStyleEntry* dimStyles = nullptr;
    DxfLineTypeEntry* lineTypes = nullptr;
    int32_t layerCount = 0;  // layer entries kept by the LAYER reader

    // The current entity's DXF layer name.
    char entityLayer[256] = {};
    // The group-0 value of the entity being converted.
    char entityName[256] = {};
    // 1 after an ENDSEC until the ENTITIES section starts again: the
    // OBJECTS entries are read over without a warning.
    int32_t outsideEntities = 0;
    // Where the layer scan of the entities found their section's ENDSEC
    // ending, with no OBJECTS section before it as the objects scan reads
    // sections: that scan need not read the file up to there. -1 unknown.
    int32_t afterEntities = -1;

    // The boundary paths a HATCH read again has already made into faces.
    int32_t hatchPass = 0;
    // 1 once an IMAGE went in: sheet targets file it as a picture.
    int32_t imageFlag = 0;

    R12WidthTable* widths = nullptr;
    FontMap* fonts = nullptr;

    DxfImportOptions options;
};

KV_BEGIN_C

// The one import state.
KV_EXPORT DxfImportState* bdImportState(void);
KV_EXPORT int32_t bdGetWarning(void);
KV_EXPORT void bdSetWarning(int32_t flag);
// The show-dialog switch: the options dialog and the import's messages.
KV_EXPORT void bdGetShowDialog(int32_t* flag);
KV_EXPORT void bdSetShowDialog(int32_t flag);
// The options the settings keep, living as long as the program.
KV_EXPORT DxfImportOptions* bdImportOptions(void);
// 1: the next import fills the part the exchange's part target prepared
// (when one is prepared); 0 and others: back to importing into the drawing.
KV_EXPORT void bdSetOptionMode(int32_t mode);

KV_END_C
