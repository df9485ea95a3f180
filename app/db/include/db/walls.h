// Walls: the figures openings are placed into and cut out of.
//
// A wall is a figure of one of the kinds the wall commands make (a face or a
// solid raised by a height, 104 and 108; a solid of two widths and a height,
// 109; their 2D forms), whatever layer it lies on, or a figure filed in a set
// whose name begins with "壁" (a wall layer, as the older drawings mark them).
#pragma once
#include <stdint.h>

namespace kv::db {

// Whether an element code is one of the wall kinds.
bool isWallKind(int32_t code);
// Whether a set's name (length bytes, blank padded or not) begins with "壁".
bool isWallSetName(const char* name, int32_t length);
// The kind of a figure record as a7EffectiveKind gives it, reading only the
// head of a composite's stored stream; 0 for no figure, an empty or damaged
// head.
int32_t figureHeadKind(int32_t figure);
// Whether the figure record is of a wall kind.
bool isWallFigure(int32_t figure);

}  // namespace kv::db
