// The colour chooser: a modal window of basic colours and 16 custom colours
// that last for the run, owned by the main frame.
//
// Invariants
//  - While the chooser is up every frame is disabled; afterwards the frames
//    of open sub-windows are enabled again and the main frame has the focus.
//  - The colour record changes only when a colour is chosen.
#pragma once
#include <array>
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

inline constexpr const char* kColourChooserClass = "KvColourChooser";
// Client layout of the chooser: 8 x 6 basic swatches, then 8 x 2 custom ones.
inline constexpr int kSwatchWidth = 24, kSwatchHeight = 20, kSwatchLeft = 10, kSwatchTop = 10;
inline constexpr int kCustomTop = kSwatchTop + 6 * kSwatchHeight + 20;
inline constexpr kvui::Rect kAddButton{210, 150, 290, 172};
inline constexpr kvui::Rect kOkButton{210, 184, 290, 206};
inline constexpr kvui::Rect kCancelButton{210, 212, 290, 234};
inline constexpr kvui::Rect kPreview{210, 10, 290, 70};

// The 16 custom colours (COLORREF), black at start.
std::array<uint32_t, 16>& myCustomColours();
// Basic swatch 0-47 (row by row) as COLORREF.
uint32_t myBasicColour(int index);

extern "C" {
// colour: red, green, blue; the low byte of each is the initial colour.
// 0 chosen (the record is set); 1 cancelled (the record is left alone).
KV_EXPORT int32_t ajwChooseColor(int32_t ignored, int32_t* colour);
// A test script's answer to the next colour chooser: OK with rgb (three
// int32, the low byte of each taken); answers queue in order. Null clears.
KV_EXPORT void ajwScriptColour(const int32_t* rgb);
}
