// The repaint of the schedule window: the two-band time scale, row names,
// task bars, scroll bars and play bar, and the selection highlight.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/window.h"

// A box of the time scale: from x, width pixels, its text and the time the
// box starts at.
struct ckScaleBox {
    int32_t x = 0, width = 0;
    int32_t time = 0;
    std::string text;
};

// The label band of field 4 (one box a visible column) and the top band
// (one box from boundary to boundary of the larger unit; none for years),
// texts cut to what their boxes hold.
KV_EXPORT std::vector<ckScaleBox> ckLabelBand();
KV_EXPORT std::vector<ckScaleBox> ckTopBand();
// A text cut to fit width pixels at 6 pixels a byte, never in the middle
// of a double-byte character.
KV_EXPORT std::string ckFitLabel(const std::string& text, int32_t width);
// The step text of the play bar: the count right-aligned in 4 characters and
// the unit in 4 bytes ("****" for more than 4 digits).
KV_EXPORT std::string ckStepText(int32_t unit, int32_t count);

// A line drawn in XOR mode (width pixels, pen style 0 solid, 2 dotted) in
// the colour rgb, or the palette entry when rgb is null, that drawing it
// again erases exactly, its end pixel too (the window layer sets that pixel
// plainly).
KV_EXPORT void ckXorLine(kvui::Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                         int32_t style, const int32_t* rgb, int32_t paletteEntry);

KV_BEGIN_C

// Repaints sub-window 202 and attaches ckUndoRestore to the undo step. 0.
KV_EXPORT int32_t ckPaint(void);
// Switches the highlight of selected rows (kind 1 general, 3 special) or
// task bars (2, 4): n row indexes and, for bars, their task ids. Twice
// restores the picture.
KV_EXPORT void ckInvertSelection(int32_t kind, const int32_t* rows, const int32_t* tasks, int32_t n);
// The restore callback of the undo steps: record mode off, selection
// emptied, the window refreshed.
KV_EXPORT int32_t ckUndoRestore(const int32_t* words, int32_t n);

KV_END_C
