// The start routine of the shape edits: installs what kvshape provides to
// the tables of other subsystems.
#pragma once

namespace kv::shape {

// Fills the edit command's tools for line erase, split, trimming, corner
// join, rounding a corner and join (sub-commands 20, 15, 14 and 25, 22,
// 21, 19), the clipboard copy and paste, the face reversal, the material
// pick-up, the face slope and fold and the image-plane edit.
void start();

}  // namespace kv::shape
