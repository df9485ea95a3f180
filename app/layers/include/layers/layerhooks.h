// The layers' calls of the model display and of the layer table's toolbars
// and scroll bars that tests replace: each seam holds the real routines
// unless a test puts its own (null entries keep the real ones; nullptr puts
// them all back), and the layers' reset puts them back.
#pragma once
#include <cstdint>

namespace kv::layers {

// The model display of the layers' cells and elements.
struct LayerDisplayHooks {
    // Prepares the display of an element before its lists are drawn.
    void (*aoDispPrepare)(int32_t element);
    // The display attributes of an element in a window (4-byte words, at
    // most max); 0.
    int32_t (*aoElemDispKeys)(int32_t window, int32_t element, int32_t* out, int32_t max, int32_t* n);
    // Removes n key pairs (id, 0) from a window's element index.
    void (*aoDelKeys2)(int32_t window, const int32_t* pairs, int32_t n);
    // Redraws n element keys in a window (0: in every window).
    void (*aordkWrap)(int32_t window, const int32_t* keys, int32_t n);
};
const LayerDisplayHooks& layerDisplayHooks();
void setLayerDisplayHooks(const LayerDisplayHooks* hooks);

// The layer table's toolbars and scroll bars.
struct LayerTableHooks {
    // Brings the layer toolbars up to date.
    void (*b0LayerToolbarSync)(void);
    // Resets the table's scroll bar of pane 2 (layers) or 3 (groups) from a
    // count.
    void (*b0ResetTableScroll)(int32_t pane, int32_t count);
};
const LayerTableHooks& layerTableHooks();
void setLayerTableHooks(const LayerTableHooks* hooks);

// Puts every seam back on the real routines.
void resetLayerHooks();

}  // namespace kv::layers
