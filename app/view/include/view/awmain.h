// The view key-in loop AWMAIN, by which the command-language program of the
// same name drives the view windows, and the two window helpers it shares
// with the view input loop: picking a window and opening the first one.
//
// Invariants
//  - AWMAIN pulls the program it pushed on every way out, and gives its three
//    outputs back cleared when it ends after running a command.
//  - A command carrying more than 20 arguments is reported and skipped;
//    nothing of it runs.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Runs program "AWMAIN": commands 1-4, 101-107, 201-205 and 999, waiting
// for a typed line (key-in mode) or a pick (pick mode) when the program
// waits. source, value and event are the loop's outputs (cleared at the
// start). 0 the loop ended; 1 (azerr 1) the interpreter handed the command
// to a program lower on the stack.
KV_EXPORT int32_t AWMAIN(int32_t* source, int32_t* value, int32_t* event);
// The view window of the current drawing and kind the user picks: without
// asking when there is one; 0, or -1 (azerr -1, *window 0) none or cancelled.
KV_EXPORT int32_t awPickWin(int32_t* window);
// With no view window open: a plan (kind 1, 3, 4) or perspective (kind 2)
// window over the whole drawing area, a plan fitted to the model. 0 (also
// when nothing is opened); awgwid's or the creation's status.
KV_EXPORT int32_t awOpenFirstWin(int32_t kind);

}  // extern "C"
