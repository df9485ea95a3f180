// Splitting an element stream into pieces of one drawable element each,
// wrapped in a push and pull that carry the attributes in force there.
//
// One stream is split at a time: the attribute state reached between calls
// lives in one saved copy of the program.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The next piece of input (n words) into output (capacity in words), *words
// written; *resume 0 starts a stream and is 0 again after its last piece,
// else the offset where the next call goes on. -1 (nothing written) when a
// new stream holds fewer than two drawable elements; 0; 1 output too small;
// 3 an attribute run cannot be applied; 2 an element running past the
// input. The caller's attribute state is kept. Failures also in azerr.
KV_EXPORT int32_t a7SplitStream(const double* input, int32_t n, double* output, int32_t capacity, int32_t* words,
                                int32_t* resume);

KV_END_C
