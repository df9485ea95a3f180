// The rectangles the layouts and the cascade/multi switch share.
#pragma once
#include <array>
#include <cstdint>

namespace kv::view {

// Position k (0-based) of `count` tiled windows in the drawing area a
// {left, bottom, right, top}, for layout code (3 side by side, 4 stacked
// with two windows), with caption allowance cap.
std::array<int32_t, 4> tiledRect(int32_t count, int32_t code, int32_t k, const int32_t* a, int32_t cap);
// The split lines of a tiling (the core's awSplitX, awSplitY) by which an
// undo keeps windows of the last column or row on the area's edges.
void setSplitLines(int32_t count, int32_t code, const int32_t* a, int32_t cap);
// A view frame without (tiled) or with its caption and sizing border.
void setTiledFrame(int32_t n, bool tiled);
// The layouts' and strips' globals back to their start values (resetAll).
void resetLayouts();
void resetStrips();

}  // namespace kv::view
