// The client's reading of the server's answers: what a request's area holds
// once the server replied 1. The area is the client's own, but the server
// wrote it, so nothing in it is taken on trust.
//
// Invariants
//  - Nothing is read outside [area, area + size).
//  - An information block is kept only with the sides, depth and sizes the
//    image library's own reader gives a picture it can load.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kvimage/ik.h"

namespace kv::imgsrv {

// The information block at `at` into info: false (info untouched) when it
// does not lie inside the area or its sides, depth, row or image bytes are
// not a picture's.
bool answerInfo(const uint8_t* area, size_t size, size_t at, kvimage::ik::FileInfo* info);
// The most bytes a loaded picture of that information can take (32 bits and
// a full table); -1 for sides out of range.
int64_t pictureBound(const kvimage::ik::FileInfo& info);
// The picture at `at`: a byte count S, then a sound DIB of S bytes inside the
// area, copied into a block of kvsys::globalAlloc; null (refused) otherwise.
void* answerPicture(const uint8_t* area, size_t size, size_t at);

}  // namespace kv::imgsrv
