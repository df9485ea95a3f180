// The curve-editing sub-commands of the edit command bound at start-up.
#pragma once

namespace klvstart {
// Fills the edit command's tools for line erase, split, trimming, corner
// join, rounding a corner and join (sub-commands 20, 15, 14 and 25, 22,
// 21, 19), the clipboard copy and paste, the face reversal and the
// material pick-up.
void bindShapeEdits();
}  // namespace klvstart
