// The MPX drawing file as the importer reads it: an 8192-byte header, then
// areas of 64-byte records (the layer, pen, line-type and width tables and
// the entity records up to an end record). Numbers are little-endian.
//
// Statuses: 1 a read came short (the header, a table record, an entity
// area without its end record), a count the in-memory tables cannot hold,
// or no layer holds an entity.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
inline constexpr int32_t kMpxHeaderBytes = 8192;
inline constexpr int32_t kMpxRecordBytes = 64;
inline constexpr int32_t kMpxMaxLayers = 255, kMpxMaxPens = 256, kMpxMaxLineTypes = 32, kMpxMaxWidths = 16;
inline constexpr int32_t kMpxEndKind = 255;
#endif

KV_BEGIN_C

// The header's bytes and the fields the importer reads from them.
struct MpxHeader {
    unsigned char bytes[8192];
    uint16_t Minor, Major;
    int32_t Micro;
    int32_t entityOffset, layerOffset, penOffset, lineTypeOffset, widthOffset;
    int32_t layerCount, penCount, lineTypeCount, widthCount;
    double PlotScale, habaHankaku;
    int32_t bWidthcolor;
};

struct MpxRecord {
    unsigned char bytes[64];
};

struct MpxLayerEntry {
    int32_t importMark;  // 1: not imported
    int32_t pen, lineType, width;
    int32_t entities;
    int32_t number;  // the MPX layer number, from 1
    char name[256];
    int32_t cellId;
    int32_t kept;  // byte 1 of the layer record
};
struct MpxPen {
    float width;
    int32_t red, green, blue;
};
struct MpxLineType {
    int32_t kind;
    int32_t lineType;  // the program's line type
};
struct MpxWidth {
    int32_t number;
    float width;
};

// What one import reads from the file before its entities.
struct MpxTables {
    MpxHeader header;
    int32_t layerEntries;
    MpxLayerEntry layers[255];
    // MPX layer number to table index; -1 for a layer outside the table.
    int32_t layerMap[256];
    int32_t penCount;
    MpxPen pens[256];
    int32_t lineTypeCount;
    MpxLineType lineTypes[32];
    int32_t widthCount;
    MpxWidth widths[16];
    int32_t kindCounts[255];  // records seen per kind 1-254 in the pre-scan
};

// The record's kind, layer, pen, line type, width and record count.
KV_EXPORT int32_t bjmRecordKind(const MpxRecord* r);
KV_EXPORT int32_t bjmRecordCount(const MpxRecord* r);
// The header from position 0. 0; 1 short, or counts past the tables.
KV_EXPORT int32_t bjmReadHeader(int32_t file, MpxHeader* header);
// The entity area from the header's entity offset: the kind counts and the
// entity count of each layer 1 to layerCount (layerEntities[n]). 0; 1.
KV_EXPORT int32_t bjmPrescan(int32_t file, const MpxHeader* header, int32_t* kindCounts, int32_t* layerEntities);
// The program line type of a line-type record: kind t and n dash lengths.
KV_EXPORT int32_t bjmLineTypeOf(int32_t kind, const float* lengths, int32_t n);
// The whole reading before the entities: header, pre-scan and the four
// tables, layers named for the target kind (3 model, 1 sheet with the sheet
// prefix). Leaves the file at the first entity record. 0; 1 (the tables
// then hold nothing of use).
KV_EXPORT int32_t bjmReadTables(int32_t file, int32_t targetKind, const char* sheetPrefix, MpxTables* tables);

KV_END_C
