// The material change of figures: an attribute stream (a panel's hand-out
// or a material file's records, 8-byte words) written into every figure,
// texture placement recomputed where the stream asks for it, the kinds the
// figure's item already gives dropped, the texture links of the figures'
// elements kept right, and the figures redisplayed.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 0; 1 (azerr 1) a figure could not be read or changed: the caller's
// undoable step is to be aborted, which takes back the figures changed
// before; 2 (azerr 2) the redisplay failed.
KV_EXPORT int32_t BCZCHG(const int32_t* figures, int32_t count, const int32_t* stream, int32_t words);
// The records of a stream that need no change against a reference stream
// (a record the reference lacks counts as unchanged when it holds the
// default), at most capacity words into out. The words written.
KV_EXPORT int32_t bcUnchangedAttrs(const int32_t* stream, int32_t words, const int32_t* reference,
                                   int32_t referenceWords, int32_t* out, int32_t capacity, int32_t* count);

}  // extern "C"

namespace kv::materials {

// How BCZCHG redisplays (tests): 1 in place (colour records only), 2 full.
using MaterialRedisplay = void (*)(const int32_t* figures, int32_t count, int32_t variant);
MaterialRedisplay setMaterialRedisplay(MaterialRedisplay redisplay);

}  // namespace kv::materials
