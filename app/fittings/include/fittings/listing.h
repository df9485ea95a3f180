// The services the parts library and the display of part groups call when
// parts are placed, listed and shown.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The part keys of a figure and of the parts nested in its parts (through
// relation 21), each nested part expanded once, *count keys. 0; 1 the keys
// do not fit in capacity (the caller grows its buffer and asks again); the
// error of the parts library's key listing.
KV_EXPORT int32_t abgetkknTwin(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count);

// The id of the part of a name, taken over from parts-database slot 2 into
// slot 1 when only slot 2 has it. The current slot comes back as it was.
// 0; 1 in neither; 3 the copy failed.
KV_EXPORT int32_t abFindOrCopyPart(const char* name, int32_t length, int32_t* id);

// The figure-parameter list packed into 8-byte words: per entry one word
// (key, value bytes) and the value's bytes in whole words, zero padded.
// 0 with *words; 1 an entry does not fit (*words what was written before it).
KV_EXPORT int32_t abPutParamList(double* buffer, int32_t capacity, int32_t* words);

// Runs the part's control text (relation 33) to its first command and moves
// the frame (origin, X, Y, Z axes) by the REAL8 variables TRMX, TRMY and
// TRMZ along its axes. 0 (also without a control text); 200, 400 or 500
// after an interpreter status 2, 4 or 5 (reported under "abturi"); 4 a
// variable of that name that is no REAL8.
KV_EXPORT int32_t abturi(int32_t part, double* frame);

// The record related to part through relation 11 whose data word 1, as a
// signed 16-bit number, is number; *record 0 when none. 0.
KV_EXPORT int32_t abFindCoordChild(int32_t part, int32_t number, int32_t* record);

// Searches the id lists (code 69) of a placement record's figure stream
// for id: *index the ordinal of the element the first matching pair
// belongs to (elements other than id lists counted from 1), *value its
// value, *position the word position of the next matching pair to resume
// at (0 at the end). A call resumes at the pair *position names. 0; 1 not
// a record of type 1; 2 not a figure-information record (or its stream is
// damaged).
KV_EXPORT int32_t abpgid(int32_t record, int32_t id, int32_t* index, int32_t* value, int32_t* position);

KV_END_C

KV_BEGIN_C

// Lays out sub-window window again as a picture list of the parts
// library's layout (abListLayout: rows, columns, half line height, bar
// height, side column; abListKind 0-8 says which bars the window has: the
// title bar in kinds 0-5 and 8, the second bar in 0-6 and 8, the bottom bar
// in 0-4), at its position, with its style, title and the grid's cell
// offsets and font kept. 0; 2 a pane, field or control cannot be defined
// (the window is left as far as it got).
KV_EXPORT int32_t fitLayoutPartsList(int32_t window);

KV_END_C
