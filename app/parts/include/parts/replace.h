// Replacing placed parts: what kind of part a placement places.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The part's parameter record (its first on relation 11) with its data
// words 1, 2, 3, 4, 6 and 8. 0; 1 the part has none; 2 its first 8 data
// words are not there.
KV_EXPORT int32_t abGetParamHeader(int32_t part, int32_t* record, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* w4,
                                   int32_t* w6, int32_t* w8);
// Whether part b may replace the placements of part a: 4 both ordinary, 0
// both parametric with the same parameter definitions; it may not: 1 the
// definitions differ (or a parameter record cannot be read), 2 an ordinary
// part by a parametric one, 3 the other way, 6 no work buffer.
KV_EXPORT int32_t ABBUFU(int32_t a, int32_t b);
// kind 1 abPlacedPartParametric, 2 abIsParametricPart, 3
// abPlacementNeedsOwnDisplay, of the record (an element, or for kind 2 the
// part).
KV_EXPORT int32_t abPartKindOf(int32_t kind, int32_t record);
// -1 when a figure of the element is not a point member (or an option
// member wrapping one); 1 when the part it places has a parameter record;
// else 0.
KV_EXPORT int32_t abPlacedPartParametric(int32_t element);
// 1 for a part with a parameter record and no figure-parameter list.
KV_EXPORT int32_t abIsParametricPart(int32_t part);
// 1 when each placement of the part the element places draws its own
// values rather than a display shared by the part's placements: a
// parametric or figure-parameter part, a part whose type field 2 has bit 0
// set, a point member carrying its values (from its word 37). The element
// may also be given by its point member figure.
KV_EXPORT int32_t abPlacementNeedsOwnDisplay(int32_t element);

KV_END_C
