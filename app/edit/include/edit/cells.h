// Dependency links of layer-group cells and the display attributes of named
// records. Streams here are attribute streams in 4-byte words.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Links (mode 0) or unlinks (mode 1) the cell with every record the figure
// depends on: member figures and textures (21/20), owners of boxed-text
// targets (37/36), owners of distance-text and reference targets (43/42).
// 0; azerr 2 the cell or figure not positive, 1 no memory, 100*r+3 reading
// the stream or its textures failed with r, 100*r+4 listing targets failed
// with r (r 9: a target without owner).
KV_EXPORT int32_t b0lkzx(int32_t mode, int32_t cell, int32_t figure);
// The display-attribute stream of a layer or group (relation 9), else of
// the configuration database's record of its name, its base name or
// "意味無し"; colours adapted to the colour mode. *count 0 when none.
KV_EXPORT void b0RecordAttrs(int32_t record, int32_t* buffer, int32_t capacity, int32_t* count);
// Converts the colour values (codes 74, 77-80, 84) of a stream to the mode:
// 0 RGB, 1 palette ("NORIXCOL"); other modes change nothing.
KV_EXPORT void b0AttrColorMode(int32_t mode, int32_t* stream, int32_t length);
// The texture records (code 82 of count 1) a stream of 8-byte words uses,
// each once, at most capacity. 0; 1 more than capacity; 2 a damaged stream.
KV_EXPORT int32_t b0TextureRefs(const double* stream, int32_t words, int32_t* ids, int32_t capacity, int32_t* n);

KV_END_C
