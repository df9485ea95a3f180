// The JWW drawing file as the importer reads it: archive strings and counts,
// tagged records of eight kinds, line-type definitions and the header up to
// the figure list. Numbers are little-endian, texts Shift-JIS.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// One record kind: its class name (compared over its first `compared`
// characters), the bytes of its fixed part after the base, and what follows.
enum JwwTrailing : int32_t {
    kJwwNoTrailing = 0,
    kJwwPointExtra = 1,   // 20 bytes when the base line type is 100
    kJwwTwoStrings = 2,   // font name, text
    kJwwEmbedded = 3,     // embedded line, text and (version >= 420) lines and points
    kJwwSolidColour = 4,  // a u32 colour when the base colour is 10
    kJwwNestedList = 5,   // a name and a nested list
};

struct JwwRecordKind {
    int32_t kind;
    const char* className;
    int32_t compared;
    int32_t fixedSize;
    int32_t trailing;
};

#ifdef __cplusplus
inline constexpr JwwRecordKind kJwwKinds[8] = {
    {1, "CDataSen", 8, 32, kJwwNoTrailing},    {2, "CDataEnko", 9, 60, kJwwNoTrailing},
    {3, "CDataTen", 8, 20, kJwwPointExtra},    {4, "CDataMoji", 9, 68, kJwwTwoStrings},
    {5, "CDataSunpou", 11, 0, kJwwEmbedded},   {6, "CDataSolid", 10, 64, kJwwSolidColour},
    {7, "CDataBlock", 10, 44, kJwwNoTrailing}, {8, "CDataList", 9, 12, kJwwNestedList},
};
inline constexpr int32_t kJwwBaseSize = 15;
inline constexpr int32_t kJwwMaxVersion = 700;
inline constexpr int32_t kJwwMinRecordRoom = 32767;
#endif

// The common start of every record body, widened to 15 bytes.
struct JwwRecordBase {
    uint32_t attribute;
    uint8_t lineType;
    uint16_t colour;
    uint16_t width;
    uint16_t layer;
    uint16_t group;
    uint16_t flags;
};

// The drawing's line type of each JW line-type number (1 solid at start).
struct JwwLineTypeMap {
    int32_t number[64];
};

// Words 0-9 screen colours of JW colours 0-9, 10-266 extended colours,
// 267-276 printer widths of colours 0-9, 277-533 extended widths.
struct JwwSettings {
    uint32_t words[534];
};

struct JwwHeader {
    uint32_t version;
    uint32_t paper;
    int32_t group;  // current layer group 0-15
    double scale;   // of the current group
    int32_t widthUnit;
    char layerNames[256][256];  // group g layer l at 16 g + l, NUL-terminated (cut to 255)
    char groupNames[16][256];
    double levelFactor;  // 1000 for level unit 0, else 1
    JwwSettings settings;
    JwwLineTypeMap lineTypes;
    int32_t resolution;  // printer dots per inch
};

KV_BEGIN_C

// One archive string into buffer (NUL appended); *length its text bytes.
// 0, 1 failure (message shown).
KV_EXPORT int32_t bjwReadString(int32_t file, char* buffer, int32_t capacity, int32_t* length);
// A list count: bytes consumed (2 or 6); -1 read failure, -2 the file ends
// early (also in azerr).
KV_EXPORT int32_t bjwReadCount(int32_t file, uint32_t* count);
// One record. *kind 0 for a tagged record, else the kind of an embedded one;
// on return its kind, *subKind the arc or solid sub-kind, the body (base
// widened to 15 bytes and the fixed part) in buffer. *index 0x7FFF for the
// first record of a pass. 0, -1 failure (message shown).
KV_EXPORT int32_t bjwReadRecord(int32_t file, int32_t* kind, int32_t* subKind, uint32_t* index, unsigned char* buffer,
                                int32_t capacity);
// Line types of n 16-byte definitions into numbers (0 none). 0 when every
// definition gave one, else 1.
KV_EXPORT int32_t bjwLineTypes(const unsigned char* definitions, int32_t n, int32_t* numbers);
// The header, items up to the figure list's count; the version is kept for
// bjwReadRecord. 0; 1 read failure; 2 not a JWW file; 3 version above 700.
KV_EXPORT int32_t bjwReadHeader(int32_t file, JwwHeader* header);
// The version records are read with (bjwReadHeader sets it).
KV_EXPORT void bjwSetVersion(uint32_t version);
KV_EXPORT uint32_t bjwVersion(void);
// The base of a record body.
KV_EXPORT JwwRecordBase bjwRecordBase(const unsigned char* body);

KV_END_C
