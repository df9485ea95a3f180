// The pictures of the program's own cursors, kept as text maps (one row of
// text a pixel row) and made into cursors when the cursor table starts.
//
// Invariants
//  - A picture handed out is whole: its rows all as wide as the first, its
//    size at most kMostCursorSide a side, its hot spot inside it.
#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "kvui/window.h"

inline constexpr int32_t kMostCursorSide = 64;

// The picture of the cursor of a resource id: 0 with *out filled; 1 when
// the program has none of that id.
int32_t myCursorPicture(int32_t resourceId, kvui::CursorImage* out);

// Text maps as the program keeps them: sections "cursor ID HOTX HOTY" with
// their rows ('.' clear, '#' black, 'o' white), ';' comment lines. 0 with
// every picture in *out; 1 (nothing in *out) when a section is damaged: a
// ragged or empty picture, a side above kMostCursorSide, an unknown pixel,
// a hot spot outside, an id twice, rows before the first section.
int32_t myParseCursorPictures(std::string_view text, std::map<int32_t, kvui::CursorImage>* out);
