// Fuzz entry point: arbitrary DIB headers and rows through the pixel-block
// helpers. The first 8 bytes choose a rectangle, a canvas and a capacity;
// the rest is the DIB (also used as packed run-length bytes). Destinations
// are exact-size heap blocks, so a write past them is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/dibblocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > (1u << 20)) return 0;
    const int32_t x = data[0] % 40 - 2, y = data[1] % 40 - 2, w = data[2] % 64, h = data[3] % 64;
    const int32_t cw = w + data[4] % 8, ch = h + data[5] % 8;
    const size_t capacity = size_t(data[6]) * 64 + data[7];
    const uint8_t* dib = data + 8;
    const auto bytes = static_cast<int32_t>(size - 8);

    std::vector<uint8_t> out(capacity);
    int32_t n = -1;
    if (biCutDib(dib, bytes, x, y, w, h, out.data(), int32_t(capacity), &n) == 0 && (n < 40 || size_t(n) > capacity))
        std::abort();
    n = -1;
    if (biCutDibToCanvas(dib, bytes, x, y, w, h, cw, ch, out.data(), int32_t(capacity), &n) == 0 &&
        (n < 40 || size_t(n) > capacity))
        std::abort();

    // The picture copied into a copy of itself.
    std::vector<uint8_t> target(dib, dib + bytes);
    biCopyDibBlock(dib, bytes, x, y, w, h, target.data(), bytes);

    int32_t width = 0, height = 0, bits = 0, total = 0;
    biDibInfo(dib, bytes, &width, &height, &bits, &total);

    n = -1;
    if (biRunUnpack(dib, bytes, out.data(), int32_t(capacity), &n) != 0 || n < 0 || size_t(n) > capacity) std::abort();
    int32_t units = -1;
    biUnpackPartPixels(dib, bytes / 4, w, h, out.data(), int32_t(capacity / 4), &units);
    if (units < 0 || size_t(units) * 4 > capacity + 3) std::abort();

    // Bytes below 128 pack and unpack back to themselves.
    std::vector<uint8_t> low(dib, dib + bytes);
    for (auto& b : low) b &= 0x7F;
    std::vector<uint8_t> packed(low.size()), back(low.size());
    if (biRunPack(low.data(), bytes, packed.data(), bytes, &n) == 0) {
        int32_t m = 0;
        biRunUnpack(packed.data(), n, back.data(), bytes, &m);
        if (m != bytes || back != low) std::abort();
    }
    return 0;
}
