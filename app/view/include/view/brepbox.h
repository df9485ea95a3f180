// Part representation boxes: the boxes and hidden bit (0x2000) of the
// display records of elements that show a part, recomputed from the boxes
// the windows already hold for the placed parts, without drawing anything.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box (6 floats, min then max) of one point-member element (its stream,
// code 100 or 10100) in w: the box of its part's record in w's base group
// carried through the member's placement. 0; 2 (azerr 2) not a point member
// or no base group; 4 (azerr 4) the part's record is absent or hidden.
KV_EXPORT int32_t aoMemberPlacedBox(int32_t w, const double* member, float* box);
// The box of pitch member figure f in w: the union of its placed copies'
// boxes. 0; 2 (azerr 2) f cannot be read; 3 its copies cannot be made; 4 a
// copy's part is absent or hidden; 10 no work buffer.
KV_EXPORT int32_t aoBRepSubptz(int32_t w, int32_t f, float* box);
// Recomputes the record of element e (kind 0 a part group, 1 an element
// placing a part through its figure, 2 the same under a parent) in window a
// (0 every window). 0 when a window held it; 1 (azerr 1) none did; 2 a kind
// 2 element without a parent; 3 the figure cannot be read; 4 a referred
// part or piece box is missing or hidden; 5 the record cannot be written.
KV_EXPORT int32_t aoBrepx(int32_t a, int32_t e, int32_t kind);

}  // extern "C"
