// Leaders, the attribute item a text links to, and distance texts. Each
// generator takes (source, event, buffer, capacity, words) as the others of
// annotate.h do.
//
// Invariants
//  - Every exit takes the previews down, clears the highlight slots it
//    used, puts back the overlay mode and free height, clears the guidance
//    line and lets go of the elements it selected.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The link a text made to an attribute item when the text panel's link
// option (its 属性指定 check, TextSettings.attrText) was ticked: the
// element, item and index, linked set once the item's text was fetched.
struct ApTextLink {
    int32_t linked;
    int32_t element;
    int32_t item;
    int32_t index;
};
KV_EXPORT extern struct ApTextLink apTextLink;

// Command 71: a leader (139; 2D 10139) from an arrow point over an elbow to
// a shoulder along the work plane's X axis, the text panel's boxed text at
// the shoulder's end (anchor 3 to the right of the elbow, 9 to the left):
// header (139, w + 3d + 1), the text record (w words), a polyline (6, 3d)
// of arrow, elbow and shoulder end. 0 (words 0 when ended without one);
// 1 (azerr 1) the leader does not fit.
KV_EXPORT int32_t apLeader(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The attribute item a text links to: an element picked in a view, one of
// its items chosen in the attribute lists (9, 59). 0 chosen (event -1), or
// the caller's event to handle (999, a text panel event); 1 cancelled; 2
// the pick failed. An element without attributes (10135) or an item that
// cannot become text (10134) is asked again.
KV_EXPORT int32_t apleli(int32_t* source, int32_t* event, int32_t* element, int32_t* item, int32_t* index);

// Command 72: the distance from a picked point, line, plane or face (faces
// in model views only) to a given point, written as a distance text (148;
// 2D 10148): header (148, 1 + n + w), (element, 0), the point (n doubles),
// the text placed (w words), its text kept as the next one's template
// ("【%.2f】" at first). 0 (words 0 when ended); 1 (azerr 1) it does not
// fit; 2 no work arrays; 3 the point input failed; 4 the measure line
// cannot be shown; the text placement's status.
KV_EXPORT int32_t apdist(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C
