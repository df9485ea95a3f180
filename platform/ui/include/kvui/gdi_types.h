// Small value types shared by the drawing layer and the window core: points,
// rectangles, sizes and colours in the customary GDI layout (32-bit fields,
// in this order), so that records copied from or into the program's own
// structures keep their shape.
//
// Invariants
//  - A RECT is half-open: it covers left <= x < right, top <= y < bottom.
//  - COLORREF is 0x00BBGGRR; a top byte of 1 means "entry n of the selected
//    palette" (PALETTEINDEX), 2 means "RGB matched in the palette".
#pragma once
#include <cstdint>

namespace kvui {

using COLORREF = uint32_t;

struct POINT { int32_t x = 0; int32_t y = 0; };
struct SIZE { int32_t cx = 0; int32_t cy = 0; };
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr COLORREF PALETTEINDEX(int i) { return 0x01000000u | static_cast<uint32_t>(i & 0xFFFF); }
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

}  // namespace kvui
