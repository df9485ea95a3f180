// A memory block written to a file through zlib: compressed into a zlib
// stream (mode 1), or a zlib or gzip stream expanded (any other mode).
//
// Invariants
//  - The file is written beside the target and renamed over it once the
//    stream has ended: a failure leaves any old file as it was and no part
//    file behind.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// 0 written; 1 the file does not open or a write fails; 2 the stream does
// not initialise; 3 the stream reports an error (damaged or truncated
// input); 4 ending the stream fails.
KV_EXPORT int32_t biZlibFile(int32_t mode, const void* data, int32_t length, const char* path);
}
