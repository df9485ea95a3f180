// Figures copied to the clipboard as an exchange record stream under the
// private format, and pasted back into the current layer and group of a
// drawing of the same kind.
//
// The stream: the version record 30008 (version 5), the record 30020 of the
// document kind, the element records of each figure, then the records they
// refer to. Records are 8-byte words: a head (32-bit code, 32-bit count of
// the words that follow) and its payload.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Copies the figures. 0 (an empty stream leaves the clipboard alone); 1 no
// record area or the output cannot start; 2 an element or the referenced
// records cannot be written; 3 the version record failed or the clipboard
// refused the block. Also in azerr.
KV_EXPORT int32_t b0ccpy(const int32_t* figures, int32_t count);
// Pastes the clipboard's block; the new figures into ids (at most
// capacity, in the order the reader reports them). 0; 1 no memory for the
// block; 2 the records cannot be read or taken over; 3 no block of the
// private format, empty, or not a sound stream; 4 copied from another
// document kind. The current layer, group and work value are as before.
KV_EXPORT int32_t b0cpst(int32_t* ids, int32_t capacity, int32_t* count);

// Whether a block (words 8-byte words) is a sound stream: every record
// inside it, the first the version record of version 5, a kind record
// before any element. 0 sound; 3 not.
KV_EXPORT int32_t b0ClipStreamCheck(const double* stream, int32_t words);
// The kind of the first kind record 30020 of a sound stream, 3 when none.
KV_EXPORT int32_t ceStreamKind(const double* stream, int32_t words);
// The exchange importer's name of the same routine.
KV_EXPORT int32_t ceBlockKind(const double* stream, int32_t words);

KV_END_C
