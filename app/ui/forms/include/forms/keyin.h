// Key-in in cells: a temporary input pane laid over a cell (an edit, a wide
// edit, or a picture list), read until the user ends the input, and the
// entry for number cells, which uses the numeric pad while bxNumPadSwitch is 1.
//
// Invariants
//  - The input pane is the sub-window's next free pane and is closed and
//    deleted again on every way out; nothing of it outlives the call.
//  - The frames' sizing borders and boxes, the key-in shortcut flag and the
//    keyboard focus are as they were before the call on every way out.
//  - Every copy into a caller's buffer is bounded by its capacity.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "window/winops.h"

// 1: number cells use the numeric pad; 0: bxkeyn.
extern int32_t bxNumPadSwitch;

extern "C" {
// mode 0 text, 1 integer, other real. 0 accepted (text and *length), 1
// cancelled; 10 no definition of n; 5 the input pane could not be made.
// *outN and *outCode: the last event (-1 for Enter or focus loss).
KV_EXPORT int32_t bxkeyi(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                         const char* initial, int32_t initialLength, char* buffer, int32_t capacity, int32_t* length,
                         int32_t* outN, int32_t* outCode);
KV_EXPORT int32_t bxKeyInCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* initial,
                              int32_t initialLength, char* buffer, int32_t capacity, int32_t* length, int32_t* outN,
                              int32_t* outCode);
// UTF-16 texts; lengths and capacity in bytes.
KV_EXPORT int32_t bxkeyiW(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                          const char16_t* initial, int32_t initialLength, char16_t* buffer, int32_t capacity,
                          int32_t* length, int32_t* outN, int32_t* outCode);
KV_EXPORT int32_t bxKeyInCellW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                               const char16_t* initial, int32_t initialLength, char16_t* buffer, int32_t capacity,
                               int32_t* length, int32_t* outN, int32_t* outCode);
KV_EXPORT void bxGetControlTextW(BxWindowNo n, int32_t p, int32_t f, char16_t* buffer, int32_t capacity,
                                 int32_t* length);
// As bxkeyi, refusing letters: digits, "-", ".", Backspace and Delete keep typing.
KV_EXPORT int32_t bxkeyn(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                         const char* initial, int32_t initialLength, char* buffer, int32_t capacity, int32_t* length,
                         int32_t* outN, int32_t* outCode);
// A number typed into a cell on the numeric pad (bxNumPadSwitch 1) or with
// bxkeyn; the cell is sunk showing the initial text, echoes what the pad
// shows, and shows the initial text again when the typing is cancelled.
KV_EXPORT int32_t bxKeyNumberInCell(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                    const char* initial, int32_t initialLength, char* buffer, int32_t capacity,
                                    int32_t* length, int32_t* outN, int32_t* outCode);
// A picture list over the cell: 0 chosen (*chosen 0-based), 1 cancelled; 10, 5 as bxkeyi.
KV_EXPORT int32_t bxPickInCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, ImageListHandle list,
                               const int32_t* pictures, const char* const* texts, int32_t count, int32_t initial,
                               int32_t* chosen, int32_t* outN, int32_t* outCode);
}
