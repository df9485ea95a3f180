// The JWC figure conversion: the attribute records of a pen and a line
// type, and the text edits of the text records.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/jwcread.h"

#ifdef __cplusplus
inline constexpr int32_t kJwcRaiseRoom = 256;
#endif

// The guide figures of the raise pass, element ids: raise lines (pen 5
// auxiliary lines), oblique lines (pen 6), base points (pen 5 points) and
// reference points (pen 6), at most 256 each; a full list keeps no more and
// says so once.
struct JwcRaiseLists {
    int32_t ids[4][256];
    int32_t counts[4];
    int32_t overflowShown[4];
};

KV_BEGIN_C

// The colour record (code 74, 3 words) of a pen 1-7; any other pen is pen 2
// (white).
KV_EXPORT void bjcPenColour(int32_t pen, double* out);
// The line-type record (code 73, 2 words) of a JWC line type 1-9; any other
// is line type 1.
KV_EXPORT void bjcLineType(int32_t lineType, double* out);
// In place: "m" or "ｍ" followed by "^u2" becomes "㎡", double-byte
// characters stepped over whole. The new length.
KV_EXPORT int32_t bjcSquareMetre(char* text, int32_t length);
// In place: the middle dots (half-width and "・") at the end cut, up to the
// first blank from the end; the characters before and after. The new length.
KV_EXPORT int32_t bjcTrimDots(char* text, int32_t length, int32_t* before, int32_t* after);

// The main pass from byte 800: every record of a layer that is on as a
// figure in its cell (model: heights from the height texts, the guide
// figures listed, the figures of texts without the V mark in the oblique
// set). 0; 1 a read failed; 2 a block came short or bytes follow the names
// (or the sizes do not fit the file); 14 no work buffer. A record that
// cannot be stored sets the skipped-figure flag.
KV_EXPORT int32_t bjdred(int32_t file, const JwcHeader* header, const JwcLayerFlags* flags, int32_t layerState,
                         const JwcHeightTexts* heights, JwcRaiseLists* lists);

// The order of two points: 1 a before b, 2 after, 0 equal; by x, then y.
KV_EXPORT int32_t bjcComparePoints(const double* a, const double* b, int32_t* out);
// Among the count base points listed (element ids, negative ones removed)
// those of the cell: the one nearest to the raise line (6 doubles) into out.
// 0; 1 none.
KV_EXPORT int32_t bjcNearestPoint(int32_t cell, const double* raiseLine, const int32_t* basePoints, int32_t count,
                                  double* out);
// The raise of the model after the main pass: per layer its last raise line
// stands the layer up (its base point, else the first end; its reference
// point, else the lowest corner of the layer's other figures: none, no
// raise) and its last oblique line tilts it; then every guide figure is
// deleted. 0.
KV_EXPORT int32_t bjcRaise(JwcRaiseLists* lists);

KV_END_C
