// What the client takes out of an answered area (see answers.h).
#include "imgsrv/answers.h"

#include <cstring>

#include "imgsrv/server.h"
#include "kvimage/pixels.h"
#include "kvsys/memory.h"

namespace kv::imgsrv {

// The comparison of at with size comes first so that size - at cannot wrap below zero. The block
// is judged in a local copy, and *info is assigned only after the last check, so a refused answer
// leaves the caller's information as it was.
bool answerInfo(const uint8_t* area, size_t size, size_t at, kvimage::ik::FileInfo* info)
{
    if (!area || at > size || size - at < kInfoBytes) return false;
    kvimage::ik::FileInfo got;
    std::memcpy(&got, area + at, kInfoBytes);
    const int32_t bits = got.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (got.width <= 0 || got.height <= 0 || got.width > kvimage::kMaxSide || got.height > kvimage::kMaxSide ||
        int64_t{got.width} * got.height > kvimage::kMaxPixels)
        return false;
    // Both sizes are worked out again from the sides and depth, and the block must agree with them
    // exactly.
    const int64_t row = kvimage::rowBytes(got.width, bits);
    if (got.rowBytes != row || got.imageBytes != row * got.height) return false;
    *info = got;
    return true;
}

// The client sizes the area of a load with this before the picture exists, so it reckons with the
// largest header, table and depth together.
int64_t pictureBound(const kvimage::ik::FileInfo& info)
{
    if (info.width <= 0 || info.height <= 0 || info.width > kvimage::kMaxSide || info.height > kvimage::kMaxSide)
        return -1;
    return 40 + 1024 + kvimage::rowBytes(info.width, 32) * info.height;
}

void* answerPicture(const uint8_t* area, size_t size, size_t at)
{
    if (!area || at > size || size - at < 4) return nullptr;
    int32_t n = 0;
    std::memcpy(&n, area + at, 4);
    // Testing the sign first keeps a negative count from becoming a huge size_t. With size 100 and
    // at 0, n may be 96 at most.
    if (n <= 0 || static_cast<size_t>(n) > size - at - 4) return nullptr;
    kvimage::DibLayout layout;
    if (!kvimage::dibLayout(area + at + 4, static_cast<size_t>(n), &layout)) return nullptr;
    void* block = kvsys::globalAlloc(static_cast<size_t>(n));
    if (block) std::memcpy(block, area + at + 4, static_cast<size_t>(n));
    return block;
}

}  // namespace kv::imgsrv
