// Test helpers for the drawing layer: a memory DC over a colour bitmap,
// pixel counting, and reference-image comparison with a difference image
// written on failure.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvui/font.h"
#include "kvui/gdi.h"

namespace kvgditest {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;

using namespace kvui;

// A w x h colour bitmap selected into a memory DC, filled with `fill` (a pixel).
class Canvas {
public:
    Canvas(int w, int h, uint32_t fill = 0xFFFFFF);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bm_; }
    Surface& surface() const { return *DCSurface(dc_); }
    uint32_t at(int x, int y) const { return surface().at(x, y) & 0xFFFFFF; }
    void fill(uint32_t px);
    // Pixels that differ from `background`.
    int countNot(uint32_t background) const;
    int count(uint32_t px) const;
    // Bounding box of pixels that differ from `background` (empty when none).
    RECT inkBox(uint32_t background) const;
    // Fills with a deterministic pattern so that restoring it is meaningful.
    void scramble(uint32_t seed);
    std::vector<uint32_t> snapshot() const;

private:
    HDC dc_ = nullptr;
    HBITMAP bm_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Compares with tests/gdi/data/<name>. A channel may differ by up to
// `channelTolerance`, and at most `maxBadPixels` pixels may exceed it. On
// failure a difference image (red where pixels differ) and the actual
// picture are written to the temporary folder and named in the message.
// With KV_UPDATE_REFERENCE=1 in the environment the reference is rewritten.
::testing::AssertionResult matchesReference(const Surface& actual, const std::string& name, int channelTolerance,
                                            int maxBadPixels);

}  // namespace kvgditest
