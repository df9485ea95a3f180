// The smaller blocks of a drawing's screen information, restored when it is
// opened: the images and the views of the view memory, the work areas of the
// view types, the work planes and the current layers.
//
// The state they fill belongs to the view window core and the view
// commands; the shell reaches it through its table of late-bound entries
// (awViewMemoryTable, awWorkAreaTable, awWindowWorkPlane,
// awGlobalWorkPlane), which give nothing while no owner is bound.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

inline constexpr int32_t kViewMemorySlots = 40;
inline constexpr int32_t kWorkAreaTypes = 14;

struct ViewMemorySlot {
    std::array<double, 12> frame{};
    std::array<double, 3> point{};
    double viewDouble = 0;
    std::array<double, 2> depth{};
    std::array<double, 16> matrix{};
    double scale = 0;
    int32_t owner = 0;  // view type of the window it came from plus 100; 0 free
    int32_t csFigure = 0, row = 0, column = 0;
    std::array<double, 12> frame2{};
    std::array<double, 4> extents{};
    std::vector<int32_t> image;  // the slot's image block, whole
};
struct ViewMemoryTable {
    std::array<ViewMemorySlot, kViewMemorySlots> slots{};
    std::array<char, 160> labels{};
};
struct WorkAreaTable {
    std::array<std::array<double, 4>, kWorkAreaTypes> area{};  // x-min, y-min, x-max, y-max
    std::array<double, kWorkAreaTypes> pitch{};
};
struct WindowWorkPlane {
    int32_t mode = 1;
    std::array<double, 12> plane{};  // origin and x, y, z axes
    std::array<double, 4> area{};    // x-max, y-max, x-min, y-min
    double pitch = 0;
    std::array<double, 12> frame2{};
    int32_t orientation = 1;
};
struct GlobalWorkPlane {
    int32_t axes = 0, grid = 0, workSetting = 0;
    std::array<double, 12> frame{};
    int32_t namedCount = 0, namedCapacity = 0, namedKept = 0;
    std::vector<std::array<double, 12>> named;
    std::vector<std::string> names;
};

// One window's element index as the model display gives it for saving: the
// window's value, its entries (5 words: key, a 16-bit value, kind and flags,
// a value of the index, a transient word) with the elements shown for each
// and their flags, and the highlight items.
struct WinContentsEntry {
    std::array<int32_t, 5> words{};
    std::vector<std::pair<int32_t, int32_t>> elements;  // element id, index flags
};
struct WinContents {
    int32_t value = 0;
    std::vector<WinContentsEntry> entries;
    std::vector<std::pair<int32_t, std::vector<double>>> highlights;  // key, data
};

// The orientation code of a plane's z axis: 1, 2, 3 mainly along +z, +x,
// +y; -1, -2, -3 along -z, -x, -y; 1 when none dominates.
int32_t b1PlaneOrientation(const double* z);

extern "C" {
// Block 8: the thumbnail images of the remembered views. 0.
KV_EXPORT int32_t b1RestoreViewImages(int32_t root);
// Block 6: area and grid pitch of view types 1-14. 0.
KV_EXPORT int32_t b1RestoreWorkAreas(int32_t root);
// Block 5: the remembered views; owners in the old form (a window number)
// become that window's view type plus 100. 0.
KV_EXPORT int32_t b1RestoreViewMemory(int32_t root);
// Block 7: every window's work plane, the global settings and the named
// planes. 0.
KV_EXPORT int32_t b1mrst(int32_t root);
// Block 2: the current layer and group of the model, drawing and sheet
// kinds. 0, or the layer module's code (also in azerr).
KV_EXPORT int32_t b1RestoreCurLayers(int32_t root);
// Block 4: every window's element index registered again, drawn, its
// members and marks and highlights back. 0; 1 an entry could not be
// registered, 4 drawn, 7 no scratch memory, 10 the pruning failed (also in
// azerr); windows done before keep their contents.
KV_EXPORT int32_t B1HRST(int32_t root);
// Drops from block 4's id lists every element that no longer exists, with
// the highlight items of vanished elements; a record is rewritten only when
// something was dropped. 0; 1 no scratch memory.
KV_EXPORT int32_t b1hrR(int32_t block);
// Writes block 4 from every saved window's element index (a window not saved
// or with an empty index loses its record). 0; 1 (azerr 1) a record could
// not be made.
KV_EXPORT int32_t b1hszv(int32_t root);
}
