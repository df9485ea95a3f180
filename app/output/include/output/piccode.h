// Picture elements packed with the kernel's dictionary coder (kind -2) and
// with the acp run-length codec (kind -3), and unpacked again.
//
// Layout of a coded element: word 0 the header (code 110, words that
// follow), words 1-5 the plain picture's 40-byte header with biCompression
// the kind, word 6 the int32 byte count L, the coded bytes from word 7.
// A 32-bit picture packed as kind -2 keeps its first clear pixel's colour
// in biXPelsPerMeter (byte 0 zero, then red, green, blue); unpacking gives
// alpha 0 to every pixel within 5 of it per channel.
//
// Invariants
//  - Nothing is written past the capacity given (in words); the source is
//    read only within its words, and its stored byte count is checked
//    against them.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Kind -2 unpacked. 0; 1 the alpha step failed; 2 not kind -2; 3 no
// memory; 5 the capacity is too small; 6 the coded bytes are damaged.
KV_EXPORT int32_t biUnpackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                  int32_t* words);
// Kind -3 unpacked. 0; 2 not kind -3; 3 no memory; 4 the acp block needs
// more than the capacity; 5 the capacity is too small; 6 other damage.
KV_EXPORT int32_t biUnpackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                     int32_t* words);
// A plain picture packed as kind -2. 0; 2 the capacity is too small or the
// source is no plain picture; 3 no memory.
KV_EXPORT int32_t biPackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                int32_t* words);
// A plain 24- or 32-bit picture packed as kind -3; other pictures, and
// those that do not pack, stay plain (copied). 0; 2 capacity or not a
// plain picture; 3 no memory; 4 the acp coder failed.
KV_EXPORT int32_t biPackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                   int32_t* words);
}  // extern "C"
