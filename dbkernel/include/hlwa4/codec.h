// m_cpxcprs_: the kernel's byte codec, five methods behind one entry point.
//
// Methods: 0 static Huffman, 1 LZSS over a 4096-byte ring, 2 phrase dictionary
// (the method of the database container), 3 static arithmetic, 4 zero pairs.
// Direction 0 codes, direction 1 expands. Every argument is passed by address.
#pragma once

#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Codes or expands *length bytes of input into output; *output_length receives
// the bytes placed in output. Coding never produces more than *length bytes: a
// coded form that would not be shorter is replaced by a copy of the input, and
// a result as long as the input is always that copy. output must hold *length
// bytes when coding; when expanding, methods 0, 2 and 3 need the plain length
// their stream starts with, method 1 up to 144 bytes per 17 input bytes and
// method 4 up to 2 * (*length - 1) bytes. An unknown method or direction, an
// empty or negative length, and a stream that cannot be expanded give
// *output_length = 0. No status is stored in azerr.
KV_EXPORT void m_cpxcprs_(const int32_t* method, const int32_t* direction, const int32_t* length,
                          const void* input, void* output, int32_t* output_length);

// The bounded expander: input (length bytes) coded with method expanded
// into output, which holds capacity bytes. Returns 0 with *produced the
// plain bytes, or 1 (nothing usable in output, *produced = 0) for an
// unknown method, a damaged stream or one that expands past capacity. A
// stream's claimed plain length is checked against capacity before any
// memory is taken for it. No status is stored in azerr.
KV_EXPORT int32_t m_cpxexpand(int32_t method, const void* input, int32_t length, void* output, int32_t capacity,
                              int32_t* produced);

KV_END_C
