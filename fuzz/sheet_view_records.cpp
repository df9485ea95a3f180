// Fuzz entry point: a sheet view's record (item 49007) as a drawing stores
// it, read by the one block reader every sheet routine uses. Bytes are the
// record's 8-byte words. A record the reader accepts has every block inside
// its count; the sub-view box and the box list it names are read whole.
#include <cstdint>
#include <cstring>
#include <vector>

#include "layers/viewrecord.h"

namespace {
volatile double gSink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > (1u << 20)) return 0;
    std::vector<int64_t> record(size / 8);
    std::memcpy(record.data(), data, record.size() * 8);
    kv::layers::ViewRecordBlocks b;
    if (kv::layers::viewRecordBlocks(record, b) != 0) return 0;
    if (b.words > record.size()) __builtin_trap();
    if (!b.hasBlocks) return 0;
    if (b.scale == 0 || b.kind != b.scale + 1 || b.kind >= b.words) __builtin_trap();
    if (b.name != 0 && b.name >= b.scale) __builtin_trap();
    if (b.subBox != 0 && b.subBox + 4 > b.words) __builtin_trap();
    if (b.boxesEnd > b.words) __builtin_trap();
    double sum = 0;
    if (b.subBox != 0)
        for (size_t k = 0; k < 4; ++k) sum += kv::layers::vrDouble(record, b.subBox + k);
    if (b.boxes != 0) {
        if (b.boxCount < 0 || b.boxes + 1 + (7 * static_cast<size_t>(b.boxCount) + 1) / 2 != b.boxesEnd)
            __builtin_trap();
        std::vector<int32_t> boxes(7 * static_cast<size_t>(b.boxCount));
        if (!boxes.empty())
            std::memcpy(boxes.data(), reinterpret_cast<const char*>(record.data()) + 8 * (b.boxes + 1),
                        4 * boxes.size());
        for (int32_t v : boxes) sum += v;
    }
    gSink = sum;
    return 0;
}
