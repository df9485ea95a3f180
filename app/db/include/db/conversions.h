// Element-set conversions run by the importers on the streams they build:
// texts (new) become boxed texts, dimension lines are wrapped into dimension
// extensions carrying the format of their value text. Elements nested in
// composite elements are found and converted too; those inside attribute
// push and pull brackets are not.
//
// Statuses (returned and stored in azerr; *outWords 0 on failure): 1 the
// output is full; 2 nothing of the converted kind in the stream, or an
// element that runs past its container or the stream; 3 a code
// without kind or layout, a bad layout item, a repeat before the first item,
// a type-26 item without a line-type element, more than 20 nesting levels,
// or a text whose word 1 is not a text attribute; 4 the extent of a text
// cannot be computed; 10 no work memory for an in-place call. A failed
// in-place call leaves the stream as it was.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Every text (47, 10047) becomes a boxed text (44, 10044): two words longer,
// the box measured from the text's frame corners.
KV_EXPORT int32_t a7Conv47to44(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                               int32_t* outWords);
// Every dimension line (140-143, 10140-10143) not already wrapped becomes a
// dimension extension (149, 10149) with its format word and format text.
KV_EXPORT int32_t a7Conv140to149(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                 int32_t* outWords);
// The per-element conversions over a range of whole elements (no nesting).
KV_EXPORT int32_t a7TextToBoxedText(const double* elements, int32_t elementWords, double* destination, int32_t room,
                                    int32_t* outWords);
KV_EXPORT int32_t a7WrapDimension(const double* elements, int32_t elementWords, double* destination, int32_t room,
                                  int32_t* outWords);

KV_END_C
