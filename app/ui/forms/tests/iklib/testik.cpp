// A small stand-in of the image library for the tests: canvases, layering
// and quarter turns of 24-bit packed DIBs (rows bottom first). Blocks are
// plain heap blocks given back through IKFreeMemory.
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Each call that makes a picture returns a new block and leaves its input pictures unchanged, so
// the caller still owns those. IKCreateImage and IKRotationEx start from a zeroed block with a
// filled header, while IKLayerEx starts from a copy of the canvas. Pixels are then reached through
// at(), which turns a row counted from the top into its place in the stored rows.
#define IK_API extern "C" __attribute__((visibility("default")))

namespace {

// Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so (72 + 31) / 32 * 4
// gives 12 bytes.
int32_t rowBytes(int32_t width, int32_t bits) { return (width * bits + 31) / 32 * 4; }

uint8_t* makeDib(int32_t width, int32_t height, int32_t bits) {
    const int32_t image = rowBytes(width, bits) * height;
    // The zeroed block leaves the header fields not written below, compression among them, at 0,
    // and the row padding too.
    auto* dib = static_cast<uint8_t*>(std::calloc(1, 40 + static_cast<size_t>(image)));
    const int32_t words[3] = {40, width, height};
    std::memcpy(dib, words, 12);
    const uint16_t planes = 1, depth = static_cast<uint16_t>(bits);
    std::memcpy(dib + 12, &planes, 2);
    std::memcpy(dib + 14, &depth, 2);
    std::memcpy(dib + 20, &image, 4);
    return dib;
}
int32_t width(const uint8_t* d) {
    int32_t v;
    std::memcpy(&v, d + 4, 4);
    return v;
}
int32_t height(const uint8_t* d) {
    int32_t v;
    std::memcpy(&v, d + 8, 4);
    return v;
}
// The pixel at (x, y), y counted from the top.
uint8_t* at(uint8_t* d, int32_t x, int32_t y) {
    // The stride assumes 24 bits whatever depth the header names.
    return d + 40 + static_cast<size_t>(rowBytes(width(d), 24)) * static_cast<size_t>(height(d) - 1 - y) + 3 * x;
}

}  // namespace

IK_API void* IKCreateImage(int32_t w, int32_t h, int32_t bits, int32_t r, int32_t g, int32_t b, int32_t, uint8_t*,
                           uint8_t*, uint8_t*) {
    if (w <= 0 || h <= 0 || bits != 24) return nullptr;
    uint8_t* dib = makeDib(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = at(dib, x, y);
            p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
        }
    return dib;
}

IK_API void* IKLayerEx(void* canvas, void* source, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t, int32_t x, int32_t y, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*) {
    auto* c = static_cast<uint8_t*>(canvas);
    auto* s = static_cast<uint8_t*>(source);
    const size_t size = 40 + static_cast<size_t>(rowBytes(width(c), 24)) * static_cast<size_t>(height(c));
    auto* out = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(out, c, size);
    for (int32_t sy = 0; sy < height(s); ++sy)
        for (int32_t sx = 0; sx < width(s); ++sx) {
            const int32_t tx = x + sx, ty = y + sy;
            // Source pixels that land outside the canvas are dropped, so x and y may be negative.
            if (tx < 0 || ty < 0 || tx >= width(c) || ty >= height(c)) continue;
            std::memcpy(at(out, tx, ty), at(s, sx, sy), 3);
        }
    return out;
}

IK_API void* IKRotationEx(void* dib, int32_t hundredths, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*) {
    auto* s = static_cast<uint8_t*>(dib);
    // Angles short of a quarter are cut towards zero, and the second modulo lifts negative turns:
    // -9000 gives -1, then 3.
    const int32_t turns = ((hundredths / 9000) % 4 + 4) % 4;
    const bool swap = turns % 2 == 1;
    const int32_t w = width(s), h = height(s);
    uint8_t* out = makeDib(swap ? h : w, swap ? w : h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t tx = x, ty = y;  // clockwise quarter turns
            if (turns == 1) tx = h - 1 - y, ty = x;
            // The tests on turns exclude each other, and 0 turns keeps the copy as it is.
            if (turns == 2) tx = w - 1 - x, ty = h - 1 - y;
            if (turns == 3) tx = y, ty = w - 1 - x;
            std::memcpy(at(out, tx, ty), at(s, x, y), 3);
        }
    return out;
}

IK_API void IKFreeMemory(void* block) { std::free(block); }
