// What the shell, the menus' layout restore, the point input and the solid
// constructions ask of the layer model and its panels: groups found by name,
// a layer's sample in a window, a layer panel brought back from a saved
// layout and the state dropped when a drawing closes.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The numbers (1 to the model group count, in list order) of the model
// groups named name (length -1: up to the NUL; trailing blanks and NULs do
// not count; a leading "@@" is skipped). 0; 1 when more than capacity match
// (the first capacity written, *count all of them).
KV_EXPORT int32_t b0GroupsByName(const char* name, int32_t length, int32_t* numbers, int32_t capacity,
                                 int32_t* count);
// The colour (red, green, blue 0-255) and line type of a layer as window
// shows it: the window's display attributes first, what they lack from the
// layer's own stream. 0; 1 for no layer or no display attributes in the
// window.
KV_EXPORT int32_t b0LayerSample(int32_t window, int32_t layer, int32_t* rgb, int32_t* lineType);
// Layer panel n (60 or 70) restored from a saved layout: its stored open
// state, its rectangle (x, y, width, height) and whether that equals the
// open window's. A panel number other than the table's window is left alone.
KV_EXPORT void b0RestoreLayerPanel(int32_t n, int32_t state, const int32_t* rect, int32_t unchanged);
// The current layer, group and sheet state of the drawing just closed
// dropped: no current layer or group in any kind, no table target, the
// sheet kind back to its start.
KV_EXPORT void cwResetSheetState(void);

KV_END_C
