// The second-pass converters of a JWW drawing: lines, arcs, points, solids
// and block references into the element stream of one figure, flat on a
// sheet and with their 2.5D heights in the model.
//
// Every stream opens with the attribute block and ends with the pull (138,
// two 4-byte zeros). The output is a figure area of kJwwFigureWords words;
// nothing is written past it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/heights.h"
#include "jww/jwwread.h"

#ifdef __cplusplus
inline constexpr int32_t kJwwFigureWords = 65536;
inline constexpr int32_t kJwwWorkWords = 300000;
#endif

// The attribute block: push (137) with its enclosed word count, colour (74),
// line type (73) and line width (76); 9 words, 7 without the width.
struct JwwAttrBlock {
    double words[9];
    int32_t length;
};

// What of the file's header the converters read beside the settings: the
// line-width unit, the printer resolution and the line-type map.
struct JwwConvertFacts {
    int32_t widthUnit;
    int32_t resolution;
    JwwLineTypeMap lineTypes;
};

// The placement frame of a block reference: 8 doubles on a sheet, 15 in
// the model.
struct JwwBlockFrame {
    double values[15];
    int32_t count;
};

// The ring kinds of a filled arc (the FilledArcHeights kinds).
enum JwwRingKind : int32_t {
    kJwwSector = 0,
    kJwwSegment = 1,
    kJwwRing = 2,
    kJwwBand = 3,
    kJwwCorner = 4,
};

KV_BEGIN_C

// The facts the converters read; the header's after bjwConvertFactsFrom.
KV_EXPORT JwwConvertFacts* bjwConvertFacts(void);
KV_EXPORT void bjwConvertFactsFrom(const JwwHeader* header);

// The colour index of a record's colour (the file's version counts).
KV_EXPORT int32_t bjwColourIndex(int32_t colour);
// The width in millimetres of a record's width field and colour index.
KV_EXPORT double bjwLineWidth(int32_t width, int32_t colourIndex, const JwwSettings* settings);
// The block of a record: enclosed 7 (lines, arcs, solids) or 5 (no width);
// lineTypeTail is the second word of the line-type entry.
KV_EXPORT void bjwAttrBlock(const unsigned char* record, const JwwSettings* settings, int32_t enclosed,
                            int32_t lineType, int32_t lineTypeTail, JwwAttrBlock* block);
// The ring kind of a curved solid of line type lineType.
KV_EXPORT int32_t bjwRingKind(int32_t lineType, double extra);

// Lines: 0, 1 failure (message shown). *matched the height point that gave
// the heights, -1 none.
KV_EXPORT int32_t bjwMakeSen(const unsigned char* record, double scale, double levelFactor, double ox, double oy,
                             double* out, int32_t* length, const JwwSettings* settings, int32_t layerIndex,
                             double baseHeight, const HeightPointTable* heights, const PipePointTable* pipes,
                             int32_t* matched);
// Arcs of sub-kind 1 arc, 2 elliptic arc, 3 circle, 4 ellipse.
KV_EXPORT int32_t bjwMakeEnko(int32_t subKind, const unsigned char* record, double scale, double levelFactor, double ox,
                              double oy, double* out, int32_t* length, const JwwSettings* settings, int32_t layerIndex,
                              double baseHeight, const HeightPointTable* heights, int32_t* matched);
// Points: 13 words. 0; 1 when the 20 bytes after a point of line type 100
// cannot be read.
KV_EXPORT int32_t bjwMakePoint(int32_t file, const unsigned char* record, double scale, double ox, double oy,
                               double* out, const JwwSettings* settings, double baseHeight);
// Solids: 0, 1 failure (message shown, none for a colour that cannot be read).
KV_EXPORT int32_t bjwMakeSolid(int32_t file, int32_t subKind, const unsigned char* record, double scale,
                               double levelFactor, double ox, double oy, double* out, int32_t* length,
                               const JwwSettings* settings, int32_t layerIndex, double baseHeight,
                               const HeightPointTable* heights, int32_t* matched);
// A block reference's frame for the import's target kind. 0.
KV_EXPORT int32_t bjwBlockFrame(const unsigned char* record, double scale, double levelFactor, double ox, double oy,
                                JwwBlockFrame* frame);

KV_END_C
