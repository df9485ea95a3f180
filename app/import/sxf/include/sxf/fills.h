// SXF fill areas: a region of composite curves, its outer boundary less its
// holes, filled with a colour, hatched by up to four families of lines or
// tiled with a predefined symbol. The boundaries come from the composite
// curves of the same file, already in drawing units: the converters divide
// the fill parameters by the import's unit divisor themselves.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The region of an outer boundary (a curve number) less k inner ones into
// stream: the outer face as the curves give it when k is 0, else one face
// 10026 holding a closed polyline, or a set 10035 of such faces. 0 with
// *written, or 1 no room, 2 no work memory, 3 the expansion failed, 4 the
// holes' faces not found, 6 the difference failed (a hole outside its
// boundary among them), or the failure of bkiCurveOutline.
int32_t bkiSSc(int32_t outer, const int32_t* inner, int32_t k, int32_t layer, double* stream, int32_t capacity,
               int32_t* written);

// The converters of FILL_AREA_STYLE_COLOUR, _HATCHING and _TILES: 0, 1 no
// room, 2 the attributes failed, the codes of bkiSSc; the hatching 9 for a
// width or line-type number missing from its table, the tiles 3 when the
// symbol cannot be built and 4 when it cannot be stored.
int32_t bkiFillCol(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiHatch(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiTiles(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);

KV_END_C
