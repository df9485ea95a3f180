/*
 * Wraps a memory DC and its bitmap for the drawing tests. Drawing goes through the DC, while the
 * counting and bounding helpers read the same pixels back through surface(). They mask off each
 * pixel's top byte but not their argument, so colours passed in must have that byte zero.
 */
#include "gdi_fixture.h"

#include "kvtest/reference.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kvgditest {

Canvas::Canvas(int w, int h, uint32_t fillPx) {
    dc_ = CreateCompatibleDC(nullptr);
    bm_ = CreateCompatibleBitmap(nullptr, w, h);
    old_ = SelectObject(dc_, bm_);
    fill(fillPx);
}

Canvas::~Canvas() {
    // A bitmap still selected into a DC cannot be deleted, so the original one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
}

void Canvas::fill(uint32_t px) {
    for (auto& p : surface().pixels) p = px;
}

int Canvas::countNot(uint32_t background) const {
    int n = 0;
    for (uint32_t p : surface().pixels) n += (p & 0xFFFFFF) != background;
    return n;
}

int Canvas::count(uint32_t px) const {
    int n = 0;
    for (uint32_t p : surface().pixels) n += (p & 0xFFFFFF) == px;
    return n;
}

RECT Canvas::inkBox(uint32_t background) const {
    const Surface& s = surface();
    // Starts inside out so that the first differing pixel sets all four sides. Right and bottom
    // are exclusive: a lone pixel at (3, 2) gives {3, 2, 4, 3}, and right stays -1 when nothing
    // differs.
    RECT r{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((s.at(x, y) & 0xFFFFFF) != background) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    if (r.right < 0) return RECT{};
    return r;
}

void Canvas::scramble(uint32_t seed) {
    uint32_t v = seed * 2654435761u + 1;
    for (auto& p : surface().pixels) {
        // Unsigned arithmetic wraps, so a seed gives the same picture on each run.
        v = v * 1664525u + 1013904223u;
        p = (v >> 8) & 0xFFFFFF;
    }
}

std::vector<uint32_t> Canvas::snapshot() const { return surface().pixels; }

::testing::AssertionResult matchesReference(const Surface& actual, const std::string& name, int tol, int maxBad) {
    return kvtest::matchesReference(actual, std::string(KV_TEST_DATA) + "/" + name, tol, maxBad);
}

}  // namespace kvgditest
