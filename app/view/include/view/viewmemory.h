// The window command strip's presses and the view memory: 40 slots shared by
// every window, each holding a stored view of one window function with its
// picture and thumbnail, stored, recalled and deleted from the strip's
// table.
//
// Invariants
//  - A slot is free while its key is 0; a used slot's key is the window
//    function it was stored from + 100, and only windows of that function
//    see it.
//  - The strip's recorded views (awPutRecordedView) follow every store and
//    deletion.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern int32_t awStripWin;
KV_EXPORT extern int32_t awStripMode;     // 1 store and recall, 3 delete
KV_EXPORT extern int32_t awStripMark[2];  // row, column of the marked cell (0 none)

// An event of the strip (sub-window 112): 0 handled, 1 not the strip's.
KV_EXPORT int32_t awrhip(int32_t source, int32_t event);
// The press on cell (row, column) of the strip's table for window n, as
// the strip's field 8 handles it. 0; 1 when the view could not be stored.
KV_EXPORT int32_t awViewMemoryPress(int32_t n, int32_t row, int32_t column);
// Stores n's view in slot k (0..39) at the cell; 0, 1 (slot freed) when the
// window's picture rectangle is empty.
KV_EXPORT int32_t awViewMemoryStore(int32_t n, int32_t k, int32_t row, int32_t column);
// Recalls slot k into window n; 0, 1 for a free slot or another function's.
KV_EXPORT int32_t awViewMemoryRecall(int32_t n, int32_t k);
// Frees every slot with its pictures.
KV_EXPORT void awViewMemoryReset(void);

}  // extern "C"

namespace kv::view {

constexpr int32_t kViewMemorySlots = 40;

// One slot of the view memory.
struct ViewMemorySlot {
    int32_t key = 0;  // window function + 100; 0 free
    int32_t row = 0, column = 0;
    double distance = 0;
    int32_t coordSystem = 0;
    double scale = 0;
    std::array<double, 4> box{};
    std::array<double, 12> camera{};
    std::array<double, 3> target{};
    std::array<double, 2> depth{};
    double eyeHeight = 0;
    std::array<double, 16> matrix{};
    std::vector<uint8_t> picture;    // JPEG picture record (size, width, height, data)
    std::vector<uint8_t> thumbnail;  // 24-bit bitmap of the cell's size
};
std::array<ViewMemorySlot, kViewMemorySlots>& viewMemory();

}  // namespace kv::view
