// References held inside stored figures: the figures a dependent figure
// refers to (figure references 146, distance texts 148, boxed-text item
// pairs 44), wrapping and unwrapping a composite's element in a figure
// reference, moving a linear dimension's anchors, and translating the ids
// inside a stored figure after a record copy or an exchange import.
//
// Positions are 8-byte stream words; a figure reference is its header, any
// number of push brackets, the wrapped element, as many pull brackets, then
// a 32-bit count n and n 32-bit ids, padded with one 0 when n is even.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The references a figure carries, in batches: mode 1 boxed-text pairs, 2
// distance-text figures, 3 figure-reference lists. *count ints are written
// (at most capacity); *resume is 0 when the whole figure was walked, else
// the stream word to pass back for the next batch. 0; 10 the figure is not
// positive, the capacity is below 1, the figure cannot be read or stands for
// nothing (then *count and *resume are 0); else the walk's status. Also in
// azerr.
KV_EXPORT int32_t a7arzg(int32_t mode, int32_t figure, int32_t* ints, int32_t capacity, int32_t* count,
                         int32_t* resume);
// The walk behind it, on a stream: 0; 1 a kind without usable layout or a
// layout fault, or an element running past its container; 2 nesting deeper
// than 20 or a bad mode; 3 a figure reference without a locatable list.
// Failures leave *count and *resume 0.
KV_EXPORT int32_t a7StreamRefs(int32_t mode, const double* stream, int32_t words, int32_t* ints, int32_t capacity,
                               int32_t* count, int32_t* resume);
// The boxes of the memo unions (49) of a figure that show attribute values:
// for each text or bitmap box (50, 51) the pair [attribute record, packed
// item] its last word holds, in batches as a7arzg (capacity ints, *resume).
// 0, nothing listed for a figure that stands for nothing; 10 the figure is
// not positive or no figure record, the capacity is below 1 or the figure
// cannot be read; else the walk's status (1, 2 as a7StreamRefs's). Also in azerr.
KV_EXPORT int32_t a7MemoBoxRefs(int32_t figure, int32_t* ints, int32_t capacity, int32_t* count, int32_t* resume);
// Wraps (insert non-zero) a composite's element in a figure reference with
// the n ids, or unwraps it. 0; 1 not a positive composite or a stream not of
// the required shape; 10 no work memory. Nothing is written unless 0.
KV_EXPORT int32_t a7ceschg(int32_t figure, int32_t insert, const int32_t* ints, int32_t n);
// Moves the first (mode 1), the second (2) or both (3) anchors of a
// composite's linear dimension by a displacement in the current system. 0;
// 1 a bad figure or mode, no linear dimension, or a displacement out of the
// dimension's plane; 10 no work memory. Nothing is written unless 0.
KV_EXPORT int32_t a7cesmnt(int32_t figure, int32_t mode, const double* displacement);

// The reference list of a figure-reference element (its count + 1 words
// readable): 0 with *list at the list's word; 1 (azerr 1) when the element
// is not a 146 or 10146 of that shape or its list does not fit in it.
KV_EXPORT int32_t a7RefListStart(const double* element, const double** list);
KV_EXPORT int32_t a7RefListOfElement(const double* element, const double** list);

// Translates the ids stored in one figure record: mode 0 a record copy
// (b4MarkedOwner), 1 an exchange import (its id and packed-value
// translations), 2 and 3 none. 0 when handled and written back (or nothing
// needed writing); 1 nothing translated, a code not handled, an id below 1
// or a stream that cannot be walked (nothing written).
KV_EXPORT int32_t a7arzr(int32_t mode, int32_t id);
// The same over n stream words in place: 0 when at least one value was
// replaced, 1 when none was or the stream cannot be walked.
KV_EXPORT int32_t a7arzrStream(int32_t mode, double* words, int32_t n);

KV_END_C
