// A 32-bit drawing surface: what every window, memory bitmap and DIB section
// draws into, and what a backend presents or a test snapshots.
//
// Invariants
//  - pixels.size() == stride * height; stride >= width (in pixels, not bytes).
//  - A pixel is 0x00RRGGBB in native order (blue in the lowest byte, as a
//    32-bit bottom-up-agnostic DIB stores it); the top byte is alpha where a
//    routine says so and is otherwise ignored and written as 0.
//  - Row 0 is the top row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvui {

// The most pixels one surface holds (128 MiB, a little more than an 8K screen
// of 7680 x 4320): a window is cut to it and a bitmap beyond it is refused, so
// no outside size makes a runaway allocation.
inline constexpr int64_t kMaxSurfacePixels = int64_t{1} << 25;

struct Surface {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0) { resize(w, h, fill); }

    void resize(int w, int h, uint32_t fill = 0) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        stride = width;
        pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), fill);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    void set(int x, int y, uint32_t v) { row(y)[x] = v; }
};

// COLORREF-style colour (0x00BBGGRR) <-> surface pixel (0x00RRGGBB).
constexpr uint32_t pixelFromColorRef(uint32_t cr) {
    return ((cr & 0xFFu) << 16) | (cr & 0xFF00u) | ((cr >> 16) & 0xFFu);
}
constexpr uint32_t colorRefFromPixel(uint32_t px) {
    return ((px & 0xFFu) << 16) | (px & 0xFF00u) | ((px >> 16) & 0xFFu);
}

}  // namespace kvui
