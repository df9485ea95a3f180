// Texture thumbnails in list cells: the image fitted into 64 x 64 pixels
// at the cell's top left, the name below it.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "forms/cells.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "window/backbuffer.h"
#include "window/gditext.h"

namespace {

constexpr int32_t kThumbSide = 64, kNameBytes = 10;
constexpr int32_t kCellFill = 125, kNameColour = 116;

// A lead byte starts a two-byte Shift-JIS character. The bytes from 0xA0 to 0xDF between the two
// ranges count as single characters.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

extern "C" {

// Both sides are scaled by the longer one, so an image of 200 x 100 gives 64 x 32 at x 0, y 16.
// Fractions are dropped: 1000 x 10 gives a height of 0, which the caller must not draw. A side of
// zero or less leaves all four values 0.
void bcTexThumbLayout(int32_t width, int32_t height, const char* name, int32_t length, int32_t* x, int32_t* y,
                      int32_t* w, int32_t* h, int32_t* nameBytes)
{
    *x = *y = *w = *h = 0;
    const int32_t s = std::max(width, height);
    if (width > 0 && height > 0) {
        *w = static_cast<int32_t>(64.0 * width / s);
        *h = static_cast<int32_t>(64.0 * height / s);
        *x = (kThumbSide - *w) / 2;
        *y = (kThumbSide - *h) / 2;
    }
    int32_t n = std::clamp(length, 0, kNameBytes);
    // A double-byte character is not split at the cut.
    if (length > kNameBytes) {
        // The walk goes character by character from the start, since a byte alone does not tell
        // whether it is a second half. Nine single bytes and then a lead byte bring i to 11, so
        // only 9 bytes are kept.
        int32_t i = 0;
        while (i < kNameBytes) i += leadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
        if (i > kNameBytes) n = kNameBytes - 1;
    }
    *nameBytes = n;
}

int32_t bcDrawTexThumb(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t texture)
{
    // Filling comes first, so texture 0 or a later failure leaves an empty cell and no remains of
    // an earlier thumbnail.
    bxFillCell(window, pane, field, row, column, kCellFill);
    if (texture == 0) return 0;
    int32_t words = 0, got = 0;
    bcTexImageSize(1, texture, &words);
    std::vector<double> image;
    if (words > 0) {
        try {
            image.assign(static_cast<size_t>(words), 0.0);
        } catch (const std::bad_alloc&) {
            image.clear();
        }
    }
    if (image.empty() || bcGetTexImage(1, texture, image.data(), words, &got) != 0 || got < 2) return kv::fail(2);
    // The first double is skipped as a header and the bitmap starts at the second, which is why
    // got must be at least 2 and the size passed on is (got - 1) * 8 bytes.
    const auto* dib = reinterpret_cast<const uint8_t*>(image.data() + 1);
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, static_cast<size_t>(got - 1) * 8, &l)) return kv::fail(2);
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(window, pane, field, row, column, &canvas, &left, &top, &right, &bottom, &font) != 0)
        return kv::fail(2);
    char name[kTexNameBytes + 1] = {};
    int32_t length = 0;
    bcTexName(1, texture, name, kTexNameBytes, &length);
    length = std::clamp(length, 0, kTexNameBytes);
    while (length > 0 && name[length - 1] == ' ') --length;
    int32_t x = 0, y = 0, w = 0, h = 0, bytes = 0;
    bcTexThumbLayout(l.width, l.height, name, length, &x, &y, &w, &h, &bytes);
    if (bytes > 0) ajwDrawTextPalette(canvas, left, top + kThumbSide, name, bytes, kNameColour, font);
    if (w > 0 && h > 0) myStretchDib(canvas, left + x, top + y, w, h, 0, 0, l.width, l.height, dib, 0);
    return 0;
}

}  // extern "C"
