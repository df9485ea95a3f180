// Packed device-independent bitmaps (a 40-byte information header, the
// colour table, the pixel rows bottom-up) and the pixel work on them.
//
// Invariants
//  - A DIB is used only after dibLayout has found its header sound (sides
//    1..65536, at most 2^26 pixels, depth 1, 4, 8, 16, 24 or 32) and its
//    table and rows inside the bytes given; nothing reads past them.
//  - Every routine that makes a picture returns a new plain DIB (no
//    compression, bottom-up rows, 3780 pixels a metre) or an empty vector.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvimage {

inline constexpr int32_t kMaxSide = 65536;
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;
inline constexpr int64_t kMaxFileBytes = int64_t{1} << 28;

using Bytes = std::vector<uint8_t>;

// Where the parts of a sound DIB lie.
struct DibLayout {
    int32_t width = 0, height = 0;  // height > 0; topDown for a negative stored height
    bool topDown = false;
    int32_t bits = 0;
    uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    size_t headerBytes = 40;
    size_t tableAt = 40, tableEntries = 0;
    size_t pixelsAt = 0, stride = 0, pixelBytes = 0;
    size_t total = 0;
};

int64_t rowBytes(int64_t width, int32_t bits);
// False for anything that is not a sound plain or bit-field DIB within size.
bool dibLayout(const uint8_t* dib, size_t size, DibLayout* out);
// A plain DIB with the given sides and depth, its table zeroed (or grey for
// 8 bits), pixels zero.
Bytes newDib(int32_t width, int32_t height, int32_t bits);

// The colour of pixel (x, y counted from the top) as blue, green, red, alpha
// (255 for depths without alpha).
struct Bgra {
    uint8_t b = 0, g = 0, r = 0, a = 255;
};
Bgra pixelAt(const uint8_t* dib, const DibLayout& l, int32_t x, int32_t y);

// Any sound DIB as 24 or 32 bits (alpha as stored), same sides.
Bytes to24(const uint8_t* dib, size_t size);
Bytes to32(const uint8_t* dib, size_t size);
// The first pixel (bottom row first) of a 32-bit DIB whose alpha is 0: false
// when there is none or the DIB is not 32 bits.
bool firstClearPixel(const uint8_t* dib, size_t size, Bgra* colour);
// A 32-bit DIB in place: alpha 0 where every channel lies within tolerance
// of the key, else 255. False when it is not a 32-bit DIB.
bool keyAlpha(uint8_t* dib, size_t size, Bgra key, int32_t tolerance);
// Median cut to at most 256 colours: an 8-bit DIB with a 256-entry table.
Bytes quantise8(const uint8_t* dib, size_t size);
// Nearest-pixel scaling to width x height (24 or 32 bits as the source).
Bytes resize(const uint8_t* dib, size_t size, int32_t width, int32_t height);
// A turn by hundredths of a degree counter-clockwise; only whole quarter
// turns are made (empty otherwise).
Bytes rotate(const uint8_t* dib, size_t size, int32_t hundredthsOfDegree);
// The rectangle (x, y from the top-left, width x height) clipped to the
// picture; empty when nothing of it lies inside.
Bytes cutRect(const uint8_t* dib, size_t size, int32_t x, int32_t y, int32_t width, int32_t height);
// A width x height picture of one colour, 24 or 32 bits (alpha 255).
Bytes createImage(int32_t width, int32_t height, int32_t bits, Bgra colour);
// The source drawn onto a copy of the canvas with its top-left at (x, y from
// the top-left); opacity 255 copies, less blends; with keyed, source pixels
// of the key colour are left out. Same depth as the canvas.
Bytes layer(const uint8_t* canvas, size_t canvasSize, const uint8_t* source, size_t sourceSize, int32_t x, int32_t y,
            int32_t opacity, bool keyed, Bgra key);
// The picture on a new width x height canvas of the background colour at
// (x, y); the canvas has the source's depth when 32, else 24.
Bytes canvas(const uint8_t* dib, size_t size, int32_t width, int32_t height, Bgra background, int32_t x, int32_t y);

}  // namespace kvimage
