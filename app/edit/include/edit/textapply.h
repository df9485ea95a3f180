// One changed setting of the text-attribute panel (283) or of a line-end
// marker panel (170, 171) carried into a boxed text or a dimension of a
// figure stream, in place. Which setting changed is read from the panels'
// last-change record (MarkerPanelEvent, TextPanelRatio of figset/settings.h);
// its new value from TextSettings or DimSettings.
//
// element points at the element's header inside a stream buffer; capacity
// counts the words from there to the buffer's end, *length the words from
// there to the stream's end (the element and what follows it). An element
// that grows or shrinks moves what follows, and its own count and its
// settings record's count (and a dimension extension's) change with it;
// containers around the element are the caller's.
//
// Invariants
//  - Nothing is read outside the element's own count, nor the element's
//    count outside *length, nor *length outside capacity.
//  - A failure or "nothing changed" sets *length to 0 (the caller then does
//    not write the figure); the element may have been changed in part.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Boxed text (44, 10044). 0 changed (box measured again); 1 no work
// buffer; 2 the text cannot be measured or the element is damaged; 3 a text
// conversion failed; 10 nothing changed; another code of the display
// conversion.
KV_EXPORT int32_t c7MojSetApply(double* element, int32_t capacity, int32_t* length);
// Dimension (140-143, their 2D forms) or dimension extension (149, 10149).
// 0 changed; 1 no room to grow; 2 not a dimension (or damaged); 3 a text
// conversion failed; 10 nothing changed.
KV_EXPORT int32_t c7DimSetApply(double* element, int32_t capacity, int32_t* length);

KV_END_C
