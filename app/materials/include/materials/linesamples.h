// The line types offered as samples: the ids of the line-type lists
// (stipple, pattern, dash pattern) chosen by a list type: 0 all three,
// 1 stipple, 2 pattern, 3 dash pattern, 4 stipple and pattern, 5 pattern
// and dash pattern, 6 stipple and dash pattern.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/window.h"

extern "C" {

// The ids of the chosen lists in list order from *resume of the lists end
// to end, an id met before in this call skipped. 0 (*resume 0; a resume at
// or past the end is left, *count 0); 2 (azerr 2) ids filled while a new id
// came, *resume on it; 3 (azerr 3) no work memory, *count 0.
KV_EXPORT int32_t bcGetLidList(int32_t type, int32_t* ids, int32_t capacity, int32_t* count, int32_t* resume);
// The entries of the chosen lists, repeats included.
KV_EXPORT void bcLidListCount(int32_t type, int32_t* count);
// The sample of a line type: a segment in the colour (red, green, blue
// 0-1; black drawn grey 50) and width on the background (null: the views'
// background colour) drawn to fit 0.85 of an offscreen view of the pixel
// size, read back as an image element (code 110) into image, *count its
// words with the header. 0; else azerr: 1 no memory or bad arguments, 2000
// + the expansion's status, 3000 + the offscreen view's, 4000 the drawing,
// 5000 the read-back (capacity too small).
KV_EXPORT int32_t bcjlimg(const float* colour, int32_t lineType, float width, const float* background,
                          int32_t pixelsWide, int32_t pixelsHigh, double* image, int32_t capacity, int32_t* count);

// The sample pictures of every line type of the three lists, once a run:
// "zline001" on (50 x 15, grey 50 on white) in the window database, an
// earlier picture of the name replaced. 0; 1 no line types, a picture not
// made (those before it kept) or more than 999 of them (999 made).
KV_EXPORT int32_t m_bczcrtlineimg(void);

// A picture combo box (made on pane's context) filled with the sample of
// each line type of the list type, entry p the p-th id of bcGetLidList.
// 0; 1 no line types or more than 100 of them (the box left empty).
KV_EXPORT int32_t bcdspline(kvui::Hwnd pane, kvui::Hwnd combo, int32_t type);
// The current line type and width of set 1 drawn as the pictures of the
// items 線種線幅, 線種線幅２ and 線種線幅３ of the tool menu "TOOLJ", each on
// its item's ground; the items are repainted while the menu is shown. 0
// (also without the menu or one of its items: nothing changed); 1 the
// sample or a picture cannot be made.
KV_EXPORT int32_t bcDrawLineTypeTools(void);

}  // extern "C"

namespace kv::materials {
// The pictures made: names and the line type of each.
const std::vector<std::string>& lineTypePictureNames();
const std::vector<int32_t>& lineTypePictureIds();
// Forgets them (tests).
void resetLineTypePictures();
}  // namespace kv::materials
