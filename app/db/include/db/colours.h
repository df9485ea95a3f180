// Colour numbers and pictures in figures: colour attributes turned between
// RGB values and numbers of the drawing's colour table, and bitmap figures
// read with their pictures expanded.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Mode 1 turns RGB colours (flag 0) of the colour-bearing records (74,
// 77-80, 88-90) into "NORIXCOL" numbers (flag 1), mode 0 numbers into RGB,
// in place, at any depth. *changed 1 when a record was converted. 0; 2 no
// words or a frame item; 3 a code without kind slot, head form or layout, a
// bad layout, an element running past its container or a type-26 item that
// is no line-type record; 4 more than 27 elements open. *changed 0 on
// failure (records converted before stay converted). Also in azerr.
KV_EXPORT int32_t a7ImportColours(int32_t mode, double* stream, int32_t words, int32_t* changed);
// Reads a figure in its own coordinates into out (capacity in words); a
// bitmap element (110) whose picture is coded (-1 JPEG, -2 compressed, -3
// run-length) comes expanded. 0; 1 out too small, *length the words needed;
// else the status of the read or of the expander.
KV_EXPORT int32_t a7BitmapFigureImage(int32_t figure, double* out, int32_t capacity, int32_t* length);

KV_END_C
