// Pixel blocks of packed DIBs and the byte run-length packing.
#include "output/dibblocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds the value byte by byte, low byte first, so the result does not depend on the host's byte
// order or on p being aligned. The casts to uint32_t keep the shift by 24 out of signed overflow.
int32_t load32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Counterpart of load32, used to patch single header fields in a copied DIB.
void store32(uint8_t* p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// What parse reads out of a packed DIB. It borrows the caller's bytes through base and owns
// nothing, so it must not outlive them. Rows are numbered from the bottom, because that is their
// order in memory.
struct Dib {
    int32_t width = 0, height = 0, bits = 0, rowBytes = 0;
    int32_t pixels = 0;  // offset of the bottom row
    const uint8_t* base = nullptr;
    const uint8_t* row(int32_t fromBottom) const { return base + pixels + int64_t(fromBottom) * rowBytes; }
};

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes. The product is taken in 64 bits because width times bits can pass the 32-bit
// range.
int32_t rowBytesOf(int32_t width, int32_t bits) { return static_cast<int32_t>((int64_t(width) * bits + 31) / 32 * 4); }

// The layout of a bottom-up DIB whose rows lie within bytes.
bool parse(const uint8_t* dib, int32_t bytes, Dib* d)
{
    // Forty bytes cover each header field read here and in biDibInfo, so this test has to come
    // before the first load32.
    if (!dib || bytes < 40) return false;
    const int32_t size = load32(dib);
    d->width = load32(dib + 4);
    d->height = load32(dib + 8);
    d->bits = dib[14] | dib[15] << 8;
    const int32_t b = d->bits;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    // A negative height, which marks a top-down DIB, is refused, so the row arithmetic elsewhere
    // can count from the bottom. The width limit keeps rowBytes within 32 bits: 2^24 pixels of 32
    // bits take 2^26 bytes.
    if (size < 40 || size > bytes || d->width <= 0 || d->height <= 0 || d->width > (1 << 24)) return false;
    // Up to 8 bits a full palette is assumed, 2, 16 or 256 entries of 4 bytes, and the pixels
    // start right behind it. Deeper pictures have no table between header and pixels.
    const int32_t entries = b <= 8 ? 1 << b : 0;
    d->rowBytes = rowBytesOf(d->width, b);
    d->pixels = size + 4 * entries;
    d->base = dib;
    // Compared in 64 bits, since rowBytes times height can exceed 32 bits. Once this holds, row()
    // stays inside the buffer for rows 0 to height - 1.
    return int64_t(d->pixels) + int64_t(d->rowBytes) * d->height <= bytes;
}

// The rectangle clipped to the picture: false when it starts outside.
bool clip(const Dib& d, int32_t x, int32_t y, int32_t* width, int32_t* height)
{
    // The corner has to lie inside the picture, while a size that runs over the far edge is
    // trimmed below. With a picture 100 wide and x = 90, a width of 20 becomes 10.
    if (x < 0 || y < 0 || x >= d.width || y >= d.height || *width <= 0 || *height <= 0) return false;
    *width = std::min(*width, d.width - x);
    *height = std::min(*height, d.height - y);
    return true;
}

// Row r (from the bottom) of the clipped rectangle's bytes into out, padded
// with zeros up to pad bytes.
void cutRow(const Dib& d, int32_t x, int32_t width, int32_t sourceRow, uint8_t* out, int32_t pad)
{
    // The caller has already clipped, so x + width stays within the row, and pad is at least the
    // byte count computed next.
    const uint8_t* src = d.row(sourceRow);
    const int32_t bytes = static_cast<int32_t>((int64_t(width) * d.bits + 7) / 8);
    const int64_t startBit = int64_t(x) * d.bits;
    // Below 8 bits a pixel may start inside a byte; s is that bit offset. For 1 bit and x = 3,
    // start is 0 and s is 3, so each output byte joins the low 5 bits of one source byte with the
    // top 3 of the next.
    const int32_t start = static_cast<int32_t>(startBit / 8), s = static_cast<int32_t>(startBit % 8);
    if (s == 0) {
        std::memcpy(out, src + start, static_cast<size_t>(bytes));
    } else {
        for (int32_t k = 0; k < bytes; ++k) {
            const int32_t at = start + k;
            // The last byte of a row has no successor; zero stands in for it, so that the next
            // row's bits or memory past the buffer are not read.
            const uint8_t next = at + 1 < d.rowBytes ? src[at + 1] : 0;
            out[k] = static_cast<uint8_t>(src[at] << s | next >> (8 - s));
        }
    }
    std::memset(out + bytes, 0, static_cast<size_t>(pad - bytes));
}

// A byte below 128 stands for itself; a byte of 128 or more is a run of b - 128 copies of the byte
// after it, so 131, 7 gives 7, 7, 7. Bad arguments and data that ends early also return 0, so *n
// alone tells how much was written.
int32_t runUnpack(const uint8_t* source, int32_t length, uint8_t* out, int32_t capacity, int32_t* n)
{
    if (n) *n = 0;
    if (!n || length <= 0 || !source) return 0;
    if (!out || capacity <= 0) return 0;
    // The packed bytes may share the destination: read them from a copy.
    const std::vector<uint8_t> in(source, source + length);
    int32_t o = 0;
    for (int32_t i = 0; i < length;) {
        const uint8_t b = in[size_t(i)];
        if (b < 128) {
            if (o + 1 > capacity) break;
            out[o++] = b;
            ++i;
        } else {
            // A run byte without its value byte ends the unpacking, and what was written so far
            // stands.
            if (i + 1 >= length) break;
            const int32_t count = b - 128;
            // A run that does not fit is left out whole rather than cut, so the output may stop
            // short of capacity.
            if (count > capacity - o) break;
            std::memset(out + o, in[size_t(i) + 1], static_cast<size_t>(count));
            o += count;
            i += 2;
        }
    }
    *n = o;
    return 0;
}

}  // namespace

extern "C" {

// Each result pointer is optional, and none is written when the DIB is refused with 2.
int32_t biDibInfo(const uint8_t* dib, int32_t bytes, int32_t* width, int32_t* height, int32_t* bits, int32_t* total)
{
    Dib d;
    if (!parse(dib, bytes, &d)) return 2;
    if (width) *width = d.width;
    if (height) *height = d.height;
    if (bits) *bits = d.bits;
    // The pixel size is taken from the header's own field at byte 20, not computed from the rows.
    // The sum is made in 64 bits and capped so that it fits the 32-bit result.
    if (total) *total = static_cast<int32_t>(std::min<int64_t>(int64_t(d.pixels) + load32(dib + 20), INT32_MAX));
    return 0;
}

// Here y counts from the top row down. Returns 2 for a DIB or rectangle that cannot be used and 1
// when the output is absent or too small; *outBytes stays 0 in both cases.
int32_t biCutDib(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out,
                 int32_t capacity, int32_t* outBytes)
{
    if (outBytes) *outBytes = 0;
    Dib d;
    if (!parse(dib, bytes, &d) || !clip(d, x, y, &width, &height)) return 2;
    const int32_t row = rowBytesOf(width, d.bits);
    const int64_t total = d.pixels + int64_t(row) * height;
    if (!out || !outBytes || total > capacity) return 1;
    // Header and palette are taken over as they are, and only width, height and pixel size are
    // patched afterwards, so the depth and colours stay those of the source.
    std::memcpy(out, dib, static_cast<size_t>(d.pixels));
    // Turns the top-based y into rows from the bottom. With a picture 100 high, y = 10 and height
    // = 20, r runs over source rows 70 to 89, and row 89 is the tenth below the top row.
    for (int32_t r = 0; r < height; ++r)
        cutRow(d, x, width, d.height - y - height + r, out + d.pixels + r * int64_t(row), row);
    store32(out + 4, width);
    store32(out + 8, height);
    store32(out + 20, row * height);
    *outBytes = static_cast<int32_t>(total);
    return 0;
}

// Puts the clipped rectangle in the top left corner of a larger canvas and fills the rest with
// zeros. The return codes are those of biCutDib.
int32_t biCutDibToCanvas(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t canvasWidth, int32_t canvasHeight, uint8_t* out, int32_t capacity, int32_t* outBytes)
{
    if (outBytes) *outBytes = 0;
    Dib d;
    // Depths below 16 are refused: there a zero would be a palette index, whose colour depends on
    // the table, and not a pixel value of its own.
    if (!parse(dib, bytes, &d) || d.bits < 16 || !clip(d, x, y, &width, &height)) return 2;
    // The canvas is compared with the clipped size, so a rectangle that reaches past the picture
    // can still fit a canvas smaller than the size asked for.
    if (canvasWidth < width || canvasHeight < height || canvasWidth > (1 << 24)) return 2;
    const int32_t row = rowBytesOf(canvasWidth, d.bits);
    const int64_t total = d.pixels + int64_t(row) * canvasHeight;
    if (!out || !outBytes || total > capacity) return 1;
    std::memcpy(out, dib, static_cast<size_t>(d.pixels));
    uint8_t* rows = out + d.pixels;
    // The unused rows lie below the picture and therefore come first in memory. A canvas 50 high
    // with a cut of 20 has rows 0 to 29 zeroed and the cut in rows 30 to 49; cutRow zeroes the
    // part to the right of it.
    const int32_t empty = canvasHeight - height;
    std::memset(rows, 0, static_cast<size_t>(int64_t(row) * empty));
    for (int32_t r = 0; r < height; ++r)
        cutRow(d, x, width, d.height - y - height + r, rows + int64_t(empty + r) * row, row);
    store32(out + 4, canvasWidth);
    store32(out + 8, canvasHeight);
    store32(out + 20, row * canvasHeight);
    *outBytes = static_cast<int32_t>(total);
    return 0;
}

// Copies lines of the source, starting y lines below its top, onto the top lines of the
// destination. The destination must already hold a valid DIB header of the same depth, and its
// other rows keep their contents.
int32_t biCopyDibBlock(const uint8_t* source, int32_t sourceBytes, int32_t x, int32_t y, int32_t width, int32_t rows,
                       uint8_t* destination, int32_t destinationBytes)
{
    Dib s, t;
    if (!parse(source, sourceBytes, &s) || !parse(destination, destinationBytes, &t)) return 2;
    if (s.bits != t.bits || s.bits < 8) return 2;
    const int32_t ps = s.bits / 8;
    // A width of 0 asks for the destination's full width.
    if (width == 0) width = t.width;
    // Unlike the cutting functions, too many rows are refused here and not trimmed. Only the width
    // is cut down, further below.
    if (x < 0 || y < 0 || width < 0 || rows <= 0 || rows > t.height || int64_t(rows) + y > s.height) return 2;
    const int64_t from = int64_t(x) * ps;
    if (from >= s.rowBytes) return 2;
    // The byte count of a row is the smallest of what was asked for, what the source row has left
    // after x, and what a destination row holds.
    const int32_t n = static_cast<int32_t>(std::min({int64_t(width) * ps, s.rowBytes - from, int64_t(t.rowBytes)}));
    auto* dst = destination + t.pixels;
    // Both sides count from the bottom. For 4 rows into a destination 10 high they land in rows 6
    // to 9; from a source 20 high with y = 5 they come from rows 11 to 14.
    for (int32_t r = 0; r < rows; ++r)
        std::memmove(dst + int64_t(t.height - rows + r) * t.rowBytes, s.row(s.height - rows - y + r) + from,
                     static_cast<size_t>(n));
    return 0;
}

// Makes 24-bit rows, padded to 4 bytes, from one index byte per pixel. The index rows are packed
// without padding, and their order is kept.
int32_t biExpandPalette(const int32_t* table, int32_t entries, int32_t width, int32_t height, const uint8_t* indices,
                        uint8_t* out, int32_t capacity, int32_t* bytes)
{
    if (bytes) *bytes = 0;
    if (!bytes || width < 0 || height < 0) return 1;
    if ((width > 0 && height > 0) && (!indices || !out)) return 1;
    // Five pixels take 15 bytes, and (15 + 3) / 4 * 4 gives a row of 16.
    const int64_t row = (int64_t(width) * 3 + 3) / 4 * 4;
    if (row * height > capacity) return 1;
    int64_t o = 0;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t i = 0; i < width; ++i, o += 3) {
            const uint8_t index = indices[int64_t(r) * width + i];
            // Without a table, or with an index beyond its entries, the pixel becomes black and
            // the call still succeeds. The three table values are written in reverse order.
            if (table && index < entries) {
                const int32_t* c = table + 3 * index;
                out[o] = static_cast<uint8_t>(c[2]);
                out[o + 1] = static_cast<uint8_t>(c[1]);
                out[o + 2] = static_cast<uint8_t>(c[0]);
            } else {
                out[o] = out[o + 1] = out[o + 2] = 0;
            }
        }
        for (int64_t k = int64_t(width) * 3; k < row; ++k) out[o++] = 0;
    }
    *bytes = static_cast<int32_t>(o);
    return 0;
}

// Returns 1 with *n at 0 when the output runs out, though out may then already hold some bytes. A
// length of 0 succeeds with nothing written, even for null buffers.
int32_t biRunPack(const uint8_t* source, int32_t length, uint8_t* out, int32_t capacity, int32_t* n)
{
    if (n) *n = 0;
    if (!n || length < 0 || (length > 0 && (!source || !out))) return 1;
    int32_t o = 0;
    for (int32_t i = 0; i < length;) {
        const uint8_t v = source[i];
        // A run stops at 127 because its lead byte is the count plus 128, and 255 is the largest
        // byte. Four nines become 132, 9.
        int32_t j = 1;
        while (j < 127 && i + j < length && source[i + j] == v) ++j;
        // Two equal bytes would take two bytes as a run as well, so runs start at three.
        if (j >= 3) {
            if (capacity - o < 2) return 1;
            out[o++] = static_cast<uint8_t>(j + 128);
            out[o++] = v;
            i += j;
        } else {
            if (capacity - o < 1) return 1;
            out[o++] = v;
            ++i;
        }
    }
    *n = o;
    return 0;
}

// The status is 0 whatever the data holds; callers have to go by *n.
int32_t biRunUnpack(const uint8_t* source, int32_t length, uint8_t* out, int32_t capacity, int32_t* n)
{
    return runUnpack(source, length, out, capacity, n);
}

// Works like biRunPack, but with the room and the result counted in 4-byte units.
int32_t biPackPartPixels(const uint8_t* pixels, int32_t width, int32_t height, uint8_t* out, int32_t capacityUnits,
                         int32_t* units)
{
    if (units) *units = 0;
    // Checked in 64 bits first, so the two products passed on below cannot overflow.
    if (!units || width < 0 || height < 0 || capacityUnits < 0 || int64_t(width) * height > INT32_MAX ||
        int64_t(capacityUnits) * 4 > INT32_MAX)
        return 1;
    int32_t n = 0;
    if (biRunPack(pixels, width * height, out, capacityUnits * 4, &n) != 0) return 1;
    *units = (n + 3) / 4;
    // Zeroes the rest of the last unit: 5 packed bytes make 2 units with 3 zero bytes behind them.
    // Capacity is itself a multiple of 4, so this tail fits.
    std::memset(out + n, 0, static_cast<size_t>(*units * 4 - n));
    return 0;
}

// Units are 4 bytes on both sides. Arguments that cannot be used give 0 with *units at 0, where
// biPackPartPixels returns 1.
int32_t biUnpackPartPixels(const uint8_t* packed, int32_t lengthUnits, int32_t width, int32_t height, uint8_t* out,
                           int32_t capacityUnits, int32_t* units)
{
    if (units) *units = 0;
    if (!units || lengthUnits <= 0 || width < 0 || height < 0 || capacityUnits < 0 ||
        int64_t(lengthUnits) * 4 > INT32_MAX)
        return 0;
    // Zero bytes that pad the last packed unit unpack as pixels of value 0, so up to 3 bytes
    // beyond width times height are let through.
    const int64_t capacity = std::min(int64_t(width) * height + 3, int64_t(capacityUnits) * 4);
    int32_t n = 0;
    runUnpack(packed, lengthUnits * 4, out, static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX)), &n);
    *units = (n + 3) / 4;
    return 0;
}

}  // extern "C"

namespace kv::output {

// Same as biCutDib, but y counts from the bottom row up.
int32_t cutDibFromBottom(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t* out, int32_t capacity, int32_t* outBytes)
{
    if (outBytes) *outBytes = 0;
    Dib d;
    if (!parse(dib, bytes, &d) || y < 0 || y >= d.height || height <= 0) return 2;
    // Trimmed here, before the conversion, because the excess lies at the top. With a picture 100
    // high, y = 90 and height = 20, the height becomes 10 and the top-based y becomes 0; untrimmed
    // it would be -10 and be refused.
    height = std::min(height, d.height - y);
    return biCutDib(dib, bytes, x, d.height - y - height, width, height, out, capacity, outBytes);
}

// One row of biExpandPalette without the padding: again the third palette value goes first, and an
// unknown index gives black.
int32_t expandPaletteRow(const uint8_t* indices, int32_t count, const int32_t* palette, int32_t colours, uint8_t* rgb,
                         int32_t capacity)
{
    if (count < 0 || int64_t(count) * 3 > capacity || (count > 0 && (!indices || !rgb))) return 1;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t index = indices[i];
        const bool known = palette && index < colours;
        rgb[3 * i] = known ? static_cast<uint8_t>(palette[3 * index + 2]) : 0;
        rgb[3 * i + 1] = known ? static_cast<uint8_t>(palette[3 * index + 1]) : 0;
        rgb[3 * i + 2] = known ? static_cast<uint8_t>(palette[3 * index]) : 0;
    }
    return 0;
}

// *outLength is written only on success, so after a failure it still holds the caller's earlier
// value.
int32_t packPixelBytes(const uint8_t* pixels, int32_t length, uint8_t* out, int32_t capacity, int32_t* outLength)
{
    int32_t n = 0;
    const int32_t st = biRunPack(pixels, length, out, capacity, &n);
    if (st == 0 && outLength) *outLength = n;
    return st;
}

int32_t unpackPixelBytes(const uint8_t* packed, int32_t length, int32_t width, int32_t height, uint8_t* out,
                         int32_t capacity, int32_t* outLength)
{
    // The caller's rows may be padded: its capacity alone bounds the bytes.
    if (width < 0 || height < 0) return 1;
    int32_t n = 0;
    runUnpack(packed, length, out, capacity, &n);
    if (outLength) *outLength = n;
    return 0;
}

}  // namespace kv::output
