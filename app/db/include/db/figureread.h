// Reading stored figures into element streams.
//
// A figure is stored either as a composite (kind 48, or 10048 when a
// top-level element is 2D): its stream kept as raw words from data word 5,
// its coordinate system in data-side slot 1 and its attribute record in
// slot 4; or as structured records, one record per element laid out by the
// element-kind tables. a7ReadFigure hides the difference. Results come in
// the reading target of the reading settings, attribute records filtered by
// the attribute mode; composites are delivered as the compose mode says and
// may be read in pieces.
//
// Statuses of a7ReadFigure (also in azerr): 1 the buffer is too small for
// the first part; 2 bad figure data (a code without reading class, a kind
// without description, an element running past its container); 3 entering
// an attribute level failed or references nest deeper than 20 (or, in a
// composite, elements nest deeper than 20); 4 closing an attribute level
// failed or a repeat jumps before the first layout item; 5 no work memory
// for the composite reader or a layout type the record reader does not
// know; 6 an old element cannot be converted, or a figure cannot be turned
// into the placement dimension; 7 the frame to the target cannot be had;
// 99 no work memory for the record reader; 1000 + k leaving an attribute
// level failed with k; any other code comes from the attribute-text lookup.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The figure's stream into out (capacity in 8-byte words), *length words.
// *cursor 0 starts a read; on return 0 when the figure was delivered to its
// end, else where the next call continues (composites only). Capacity 0 or
// less: length 0, success, cursor unchanged.
KV_EXPORT int32_t a7ReadFigure(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor);
// The composite reader behind it (in the figure's own system, no wrapping).
KV_EXPORT int32_t a7ReadComposite(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor);
// Applies and removes the part-parameter patches (69) of a stream, in place.
// Returns 0; *outLength the new length.
KV_EXPORT int32_t a7ApplyPartParams(double* stream, int32_t length, int32_t* outLength);
// The record reader: a structured figure whole, in the target system. 0 or:
// 1 a bad record (integer field 1 not 1 in a nested record, a kind without
// description, a missing or ambiguous link, a point record of the wrong
// size, a type-26 item without a line-type record); 2 the buffer is full or
// the dimension conversion gives more than the capacity; 3 entering an
// attribute level failed or more than 20 open records; 4 a repeat before the
// first item or closing an attribute level failed; 5 a layout type outside
// 1-26; 6 the dimension conversion failed; 7 the frame to the target cannot
// be had; 99 no work memory. Also in azerr.
KV_EXPORT int32_t a7ReadRecords(int32_t figure, double* out, int32_t capacity, int32_t* length);
KV_EXPORT int32_t a7gp_(int32_t figure, double* out, int32_t capacity, int32_t* length);

KV_END_C
