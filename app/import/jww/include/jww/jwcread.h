// The JWC drawing file as the importer reads it: a text header of four
// 200-byte blocks, then binary blocks and record tables whose sizes the
// header gives. Numbers are little-endian, texts Shift-JIS.
//
// Statuses of the header reader: 1 a read failed; 2-5 block 1-4 is empty;
// 11 a count, the scale or the paper code is not an integer, or there are
// more than 100 virtual points. Of the passes: 1 a read failed; 2 a block
// or record came short, a count or the text area cannot lie inside the
// file, or bytes follow the layer-group names; 5 more than 20000 height
// texts; 14 no work buffer.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
inline constexpr int32_t kJwcTextHeader = 800;
inline constexpr int32_t kJwcVirtualBlock = 909;
inline constexpr int32_t kJwcStyleTable = 88;
inline constexpr int32_t kJwcLineSize = 22, kJwcArcSize = 32, kJwcTextSize = 24, kJwcPointSize = 12;
inline constexpr int32_t kJwcMaxVirtualPoints = 100;
inline constexpr int32_t kJwcHeightTexts = 20000;
inline constexpr int32_t kJwcHeightFields = 11;
#endif

KV_BEGIN_C

struct JwcHeader {
    int32_t fLayout;  // 1: the newer layout (a 64-byte reserved block)
    int32_t lines, arcs, texts, points, virtualPoints;
    int32_t scale, paper, units;  // units across the paper's long side
    float lengthUnit;             // drawing millimetres per file unit
    uint32_t textStart, textEnd;  // addresses of the text area
    double heightUnit;
};

// Layer numbers: the high four bits the group, the low four the layer.
// The switches (0 off) and the names as the file holds them.
struct JwcLayerFlags {
    unsigned char groups[16];
    unsigned char layers[256];
    char layerNames[256][8];
    char groupNames[16][16];
};

// The height texts of the switched-on layers: per text its layer number,
// reference point (drawing millimetres), field count, V mark and the start
// of its fields in the running array of values.
struct JwcHeightTexts {
    int32_t count;
    int32_t used;  // values taken
    int32_t layer[20000];
    double x[20000], y[20000];
    int32_t fields[20000];
    int32_t vMark[20000];
    int32_t first[20000];
    double values[20000 * 11];
};

struct JwcLine {
    float x1, y1, x2, y2;
    int32_t lineType, pen, layer, flags;
};
struct JwcArc {
    float cx, cy, radius;
    int32_t flatness;          // minor / major x 10000
    int32_t start, end, tilt;  // degrees x 65536
    int32_t lineType, pen, layer;
};
struct JwcText {
    float x, y, dx, dy;
    uint32_t address;  // segment x 16 + offset
    int32_t style, layer, vertical, hiddenIn25d;
};
struct JwcPoint {
    float x, y;
    int32_t layer, pen;
};

// The long side in millimetres of a paper code (1189 for an unknown one).
KV_EXPORT int32_t bjcPaperLength(int32_t code);
// Reads the text header from the file's position 0; 0 or a status above.
KV_EXPORT int32_t bjcReadHeader(int32_t file, JwcHeader* header);
// The first pass from byte 800, back there at the end: the switches and
// names of the groups and layers, and with the 2.5D option (with25d 1) the height texts
// of the layers that are on (layerState 1: the file's switches; 0: all).
// 0 or a pass status.
KV_EXPORT int32_t bj1red(int32_t file, const JwcHeader* header, int32_t with25d, int32_t layerState,
                         JwcLayerFlags* flags, JwcHeightTexts* heights);
// Whether the blocks the header gives make up the open file exactly (the
// text area not ending before its start): 0; 1 the size cannot be had; 2 no.
KV_EXPORT int32_t bjcSizesFit(int32_t file, const JwcHeader* header);
// Whether a layer number counts as switched on.
KV_EXPORT int32_t bjcLayerOn(const JwcLayerFlags* flags, int32_t layerState, int32_t layer);
// A height text (length bytes, up to a NUL) into at most 11 values, heights
// times unit; the field count and the V mark. 0.
KV_EXPORT int32_t bjcHeightText(const char* text, int32_t length, double unit, double* values, int32_t* fields,
                                int32_t* vMark);
// The text of a text record inside the text area (area bytes from the start
// address): its offset and length before the NUL. 0; 1 outside the area or
// no NUL inside it.
KV_EXPORT int32_t bjcTextAt(const JwcHeader* header, uint32_t address, const unsigned char* area, int32_t areaBytes,
                            int32_t* offset, int32_t* length);
// The records from their bytes.
KV_EXPORT void bjcLineRecord(const unsigned char* bytes, JwcLine* out);
KV_EXPORT void bjcArcRecord(const unsigned char* bytes, JwcArc* out);
KV_EXPORT void bjcTextRecord(const unsigned char* bytes, JwcText* out);
KV_EXPORT void bjcPointRecord(const unsigned char* bytes, JwcPoint* out);

KV_END_C
