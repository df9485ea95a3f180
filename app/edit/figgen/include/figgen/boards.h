// Boards (105; 2D 10105): a base element, two widths (keys 20, 21) and, in
// 3D, a height (key 15) and the work plane's unit normal. The base is
// entered on the path input (FigGenServices.apipl) or taken from picked
// elements; with key 15 free the height follows the cursor along the
// normal (the board rises towards it) and is shown in key 15.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Command 48: one board on the whole entered element. 0 (words 0 when the
// input ended without one); 1 (azerr 1) it does not fit; the path input's
// status.
KV_EXPORT int32_t apboard(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 56 (word kind, state 6): one board a call per segment of an
// entered segment or polyline (a closed one with its closing side), the
// last segment first; the points wait in the word list. 0; 1 (azerr 1) a
// capacity below one board (14 words, 2D 8); the path input's status.
KV_EXPORT int32_t apboards(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                           double* list, int32_t listCapacity, int32_t* count);

// Command 57 (key kind, state 101): one board a call along each element
// under a click or inside a dragged box, the last first: a face's outline,
// the base of a width surface (107, its widths) or a height wall (104, its
// height), or the element itself when it is a curve; other kinds are
// passed over.
// Each element made into a board goes into the SourceElementList. 0; 1
// (azerr 1) too small a buffer.
KV_EXPORT int32_t apboardp(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                           int32_t* keys, int32_t keyCapacity, int32_t* count);

// Command 64: a board on the centre line of two picked parallel elements of
// one kind and size, each width half their distance; both go into the
// SourceElementList. 0; 1 (azerr 1) a capacity of 13 words or less; 2
// (azerr 2) the 2D form.
KV_EXPORT int32_t apboardf(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C
