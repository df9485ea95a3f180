// Compact band files of the print job and the acp run-length codec.
//
// acp packet: a control byte c, then for c >= 0x80 one pixel (3 or 4 bytes)
// standing for c - 0x80 equal pixels, else c bytes copied as they are. A
// packed block is int32 t (40 + the header's image size), the 40-byte
// header, then each row packed by itself, bottom row first.
//
// cpc file: int32 n (the band DIB's size), then the DIB coded with the
// kernel's method 2. acp file: int32 DIB size, then the packed block.
//
// Invariants
//  - Nothing is written past a capacity given, nothing read past an input's
//    length; damaged input gives a status, never a partial success.
//  - Every status other than 0 (and -1 of brPackAcp) is also stored in azerr.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// One 24- or 32-bit row (rowBytes including padding) packed into out.
// 0, or 1 when the output area is full.
KV_EXPORT int32_t brPackRow24(const uint8_t* row, int32_t rowBytes, uint8_t* out, int32_t capacity, int32_t* length);
KV_EXPORT int32_t brPackRow32(const uint8_t* row, int32_t rowBytes, uint8_t* out, int32_t capacity, int32_t* length);
// The bytes a packed row expands to. 0; 10 a packet runs past the input.
KV_EXPORT int32_t brRunLength24(const uint8_t* packed, int32_t length, int32_t* count);
KV_EXPORT int32_t brRunLength32(const uint8_t* packed, int32_t length, int32_t* count);

// 0 packed; -1 the DIB copied unchanged (not 24 or 32 bits, or a row
// would not fit); 1 the output cannot hold even that.
KV_EXPORT int32_t brPackAcp(const uint8_t* dib, int32_t dibSize, uint8_t* out, int32_t capacity, int32_t* length);
// 0; 1 the capacity is below t; 2 neither 24 nor 32 bits; 10 the block
// is damaged (a packet crossing the capacity or the input's end, or an
// expanded size other than t).
KV_EXPORT int32_t brUnpackAcp(const uint8_t* packed, int32_t length, uint8_t* out, int32_t capacity,
                              int32_t* outLength);

// The rectangle of window captured and written as a band file, created
// exclusively. 0; 1-4 memory, 5 not created, 6 write failed, 7 coding
// failed, 10 capture failed.
KV_EXPORT int32_t brWriteCpcBand(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* path);
KV_EXPORT int32_t brWriteAcpBand(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* path);
// A band file decoded into destination. 0; 1-4 memory, 5 not opened, 6
// read failed, 7 decoding failed, 10 larger than the capacity.
KV_EXPORT int32_t brReadCpcBand(const char* path, uint8_t* destination, int32_t capacity, int32_t* length);
KV_EXPORT int32_t brReadAcpBand(const char* path, uint8_t* destination, int32_t capacity, int32_t* length);

}  // extern "C"

namespace kv::output {
// Band files written from a DIB already captured (the band writers' second
// half, also used by tests). Same statuses as the writers.
int32_t writeCpcFile(const uint8_t* dib, int32_t dibSize, const char* path);
int32_t writeAcpFile(const uint8_t* dib, int32_t dibSize, const char* path);
}  // namespace kv::output
