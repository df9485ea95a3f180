// What an attribute value shows, and the measured values of elements: the
// text of numbers, texts, dates and structure sub-items, the picture that
// stands for a file link (the window database's "RTXT", "RBMP", "RWAV",
// "RAPP", "RWWW", "RFILE"), and the length, surface area and volume of an
// element's figure. Routines return 0 or a code that they also store in
// azerr; the database current on entry is current again on every exit.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The shown form of occurrence n (1 the first, 0 or below the last) of the
// packed item (id low 16 bits, sub-item high 16 bits) of an attribute
// record, or of the attribute record of an element given in its place:
// text for numbers, texts, dates and sub-items, a picture's element stream
// (its header word left off) for links, an 8-byte double for the unset
// area and volume items. *length 0 when nothing is shown. 0; 1 it does not
// fit the buffer (nothing written); 2 the picture cannot be read; 3 no
// picture of that name; 4 a damaged value or a bad sub-item; 10 no work
// memory.
KV_EXPORT int32_t ARGIDAT(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                          int32_t* length);
// A computed item's value (types 18 length, 19 area, 20 volume) as an
// 8-byte double, *length 8; 1 another type, no figure, a failed
// measurement or a buffer below 8 bytes.
KV_EXPORT int32_t arComputedValue(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length);
// Volume and surface area of an element's figure, expanded; 1 on any
// failure.
KV_EXPORT int32_t bvgvol(int32_t element, double* volume, double* area);
// Length, surface area, volume and (for a window of plan function) the two
// projected areas of an element's display geometry; window 0 measures in
// model space; a view window may come as minus its number (the event
// pair's form). *third and *count are always 0. 1 no key record, 2 the
// display geometry failed, 3 a measurement failed, 4 no work memory.
KV_EXPORT int32_t bvgdet(int32_t window, int32_t element, double* length, double* area, double* third, double* volume,
                         double* projected, double* projected2, double* list, int32_t capacity, int32_t* count);

// The picture name of a link item type, nullptr for other types.
KV_EXPORT const char* arLinkKind(int32_t type);

KV_END_C

KV_BEGIN_C

// Stores the attribute elements (4-byte words) with a figure and merges
// them into the stream of every figure placed under it (relation 4, their
// figures through relation 5), each rewritten and its texture links
// matched; the placed figures are redrawn. Damaged streams are left as
// they are.
KV_EXPORT void arApplyFigExtras(int32_t figure, const int32_t* elements, int32_t words);
// The number of named relations of the drawing's schema that have a
// partner relation.
KV_EXPORT int32_t b4RelPartnerCount(void);

KV_END_C
