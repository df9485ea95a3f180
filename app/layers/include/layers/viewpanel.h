// The scale panel of the focus view in the view editing on sheets.
#pragma once
#include <cstdint>
#include <string>

namespace kv::layers {
// The denominator n of a view's scale 1/n on its sheet: the nearest whole
// number to 1 / s, s the view window's scale times the sheet window's
// drawing scale over the sheet window's scale; 0 when any is not above 0.
int32_t viewScaleDenominator(double viewScale, double sheetDrawScale, double sheetScale);
// "1/n" centred in 8 characters, " *******" for a perspective view.
std::string viewScaleText(int32_t denominator, bool perspective);
// Sets a view window's scale to 1/n on the sheet (about the centre of its
// extents, or keeping it centred); false for n outside 1..998.
bool setViewDenominator(int32_t window, int32_t sheetWindow, int32_t n, bool centred);
// The panel of a view on sheet window sheetWindow: its sub-window, 0 when it
// cannot be made. closeScalePanel closes it (nothing when none is open).
int32_t openScalePanel(int32_t sheetWindow, int32_t view, int32_t window);
void closeScalePanel();
void refreshScalePanel();
int32_t scalePanelDenominator();
// One event of the panel (the form's event cell and scroll event are read):
// 0 handled, 1 the view's window detached for resizing (the mode ends with
// 1), 2 a key-in ended by 999 or the right button (the mode ends).
int32_t scalePanelEvent(int32_t code);
void resetScalePanel();
}  // namespace kv::layers
