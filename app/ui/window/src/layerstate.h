// Everything the window layer keeps between calls, in one place: the tables
// of frames, canvases, controls and palettes, the screen metrics, the event
// state, the main window's references and the drag and backup counters.
// Each file reaches its part through layerState(); the layer's one reset
// (libreset.cpp) puts all of it back.
#pragma once
#include <array>
#include <cstdint>

#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"

namespace kv::window {

struct LayerState {
    WindowTables tables;
    std::array<PaletteSlot, 3> palettes;
    ScreenMetrics metrics;
    EventState events;
    MainWindowRefs refs;
    int32_t backupTicks = 0;
    bool dragTaken = false;  // the tool-palette drag: whether the strip hook took the palette
};

LayerState& layerState();

// The view window (1-100) whose drawing pane is the window, or holds it as
// the canvas the view draws on; 0 for any other window.
int32_t viewOfPane(kvui::Hwnd window);

}  // namespace kv::window
