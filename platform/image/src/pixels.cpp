// Pixel work on packed DIBs.
#include "kvimage/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kvimage {

namespace {

// Reads and builds packed DIBs: header, optional masks or colour table, and padded pixel rows in
// one run of bytes. dibLayout checks a header and works out where the parts lie; pixelAt then
// reads any supported depth as a Bgra, with y counted from the top. The operations run these two
// on the source, get a fresh bottom-up picture from newDib and fill it, returning an empty result
// for input they refuse. Only keyAlpha changes a picture in place. Numbers are copied bytewise
// because the fields may be unaligned, and are taken in the machine's own byte order.
uint32_t u32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// Keeps the sign, which dibLayout needs: a negative height marks rows stored from the top.
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
uint16_t u16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// The channel a bit-field mask selects, scaled to 8 bits.
uint8_t field(uint32_t value, uint32_t mask)
{
    // A zero mask has no set bit, so the search for the lowest one below would never end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // For mask 0x07E0 the shift is 5, m is 0x3F and the width comes out as 6.
    const uint32_t m = mask >> shift;
    int width = 0;
    while (width < 32 && ((m >> width) & 1)) ++width;
    const uint32_t v = (value >> shift) & m;
    // Wide fields keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255. Narrow ones are
    // scaled with rounding below: 16 of 31 gives (4080 + 15) / 31 = 132.
    if (width >= 8) return static_cast<uint8_t>(v >> (width - 8));
    // Spread the short value over 8 bits (all ones stays 255).
    return static_cast<uint8_t>((v * 255 + m / 2) / m);
}

// Needs a layout that dibLayout accepted for this very dib, and bits of 24 or 32, as pixels are
// written as whole bytes.
Bytes fromPixels(const uint8_t* dib, const DibLayout& l, int32_t bits)
{
    Bytes out = newDib(l.width, l.height, bits);
    DibLayout o;
    dibLayout(out.data(), out.size(), &o);
    const int step = bits / 8;
    for (int32_t y = 0; y < l.height; ++y) {
        // newDib makes bottom-up pictures, so the top row y = 0 is stored last.
        uint8_t* row = out.data() + o.pixelsAt + static_cast<size_t>(l.height - 1 - y) * o.stride;
        for (int32_t x = 0; x < l.width; ++x) {
            const Bgra c = pixelAt(dib, l, x, y);
            uint8_t* p = row + static_cast<size_t>(x) * step;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (step == 4) p[3] = c.a;
        }
    }
    return out;
}

// Takes y from the top for either storage order: in a bottom-up picture 4 rows high, y = 0 is
// stored row 3.
uint8_t* rowOf(uint8_t* dib, const DibLayout& l, int32_t y)
{
    return dib + l.pixelsAt + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
}

}  // namespace

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The 64-bit type keeps the product from overflowing.
int64_t rowBytes(int64_t width, int32_t bits) { return ((width * bits + 31) / 32) * 4; }

// The gate for the other functions: once it returns true, the table and pixel rows lie within size
// bytes. *out is written only on success.
bool dibLayout(const uint8_t* dib, size_t size, DibLayout* out)
{
    if (!dib || size < 40) return false;
    DibLayout l;
    const uint32_t header = u32(dib);
    const int32_t width = i32(dib + 4), height = i32(dib + 8);
    if (header < 40 || header > 1024 || header > size || u16(dib + 12) != 1) return false;
    // The range test comes before the abs below, which has no valid result for the lowest 32-bit
    // integer.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
    l.width = width;
    l.height = std::abs(height);
    l.topDown = height < 0;
    // Both sides may be within their limit while the product is not, so the area is tested
    // separately, in 64 bits.
    if (int64_t{l.width} * l.height > kMaxPixels) return false;
    l.bits = u16(dib + 14);
    l.compression = u32(dib + 16);
    switch (l.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
    }
    // Accepts plain pixels, or bit fields at 16 and 32 bits. Run-length data is refused, so a
    // decoder has to expand it first.
    if (l.compression != 0 && !(l.compression == 3 && (l.bits == 16 || l.bits == 32))) return false;
    l.headerBytes = header;
    l.tableAt = header;
    // Bit-field masks follow a 40-byte header as three words.
    if (l.compression == 3 && header == 40) l.tableAt += 12;
    // The count of table entries in use. Zero stands for a full table, and a larger count is cut
    // to full: at 8 bits, 0 and 300 both give 256, while 4 gives a 16-byte table with the pixels
    // right behind it.
    const uint32_t used = u32(dib + 32);
    if (l.bits <= 8) {
        const size_t full = size_t{1} << l.bits;
        l.tableEntries = used != 0 && used < full ? used : full;
    }
    l.pixelsAt = l.tableAt + 4 * l.tableEntries;
    l.stride = static_cast<size_t>(rowBytes(l.width, l.bits));
    l.pixelBytes = l.stride * static_cast<size_t>(l.height);
    l.total = l.pixelsAt + l.pixelBytes;
    // For 4 x 4 pixels at 24 bits the total is 40 + 12 * 4 = 88 bytes. Extra bytes behind the
    // picture are allowed.
    if (l.total > size) return false;
    *out = l;
    return true;
}

// Makes an all-zero, uncompressed, bottom-up picture. The sides must be positive and already
// checked against the limits, since nothing is tested here.
Bytes newDib(int32_t width, int32_t height, int32_t bits)
{
    const size_t entries = bits <= 8 ? size_t{1} << bits : 0;
    const size_t stride = static_cast<size_t>(rowBytes(width, bits));
    Bytes out(40 + 4 * entries + stride * static_cast<size_t>(height), 0);
    put32(out.data(), 40);
    put32(out.data() + 4, static_cast<uint32_t>(width));
    put32(out.data() + 8, static_cast<uint32_t>(height));
    put16(out.data() + 12, 1);
    put16(out.data() + 14, static_cast<uint16_t>(bits));
    put32(out.data() + 20, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    put32(out.data() + 24, 3780);
    put32(out.data() + 28, 3780);
    // An 8-bit picture starts with a grey ramp, so an index is its own grey level. Tables for 1
    // and 4 bits stay black.
    for (size_t i = 0; bits == 8 && i < entries; ++i)
        out[40 + 4 * i] = out[41 + 4 * i] = out[42 + 4 * i] = static_cast<uint8_t>(i);
    return out;
}

// Does no bounds checks: x and y must lie inside the picture, and l must come from dibLayout on
// the same bytes.
Bgra pixelAt(const uint8_t* dib, const DibLayout& l, int32_t x, int32_t y)
{
    const uint8_t* row = dib + l.pixelsAt + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
    Bgra c;
    auto entry = [&](size_t index) {
        // An index past a short table leaves the colour at Bgra's defaults and reads nothing
        // beyond the table.
        if (index < l.tableEntries) {
            const uint8_t* q = dib + l.tableAt + 4 * index;
            c.b = q[0], c.g = q[1], c.r = q[2];
        }
    };
    switch (l.bits) {
    // The leftmost pixel is the highest bit: x = 9 reads byte 1, shifted down by 6.
    case 1: entry((row[x / 8] >> (7 - x % 8)) & 1); break;
    // An even x is the high half of its byte, an odd x the low half.
    case 4: entry((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F); break;
    case 8: entry(row[x]); break;
    case 16: {
        const uint32_t v = u16(row + 2 * x);
        // Without masks the layout is 5-5-5 with the top bit ignored.
        uint32_t r = 0x7C00, g = 0x03E0, b = 0x001F;
        // The masks are at offset 40 either way: right behind a 40-byte header, or inside a longer
        // one.
        if (l.compression == 3) r = u32(dib + 40), g = u32(dib + 44), b = u32(dib + 48);
        c.r = field(v, r), c.g = field(v, g), c.b = field(v, b);
        break;
    }
    case 24: c.b = row[3 * x], c.g = row[3 * x + 1], c.r = row[3 * x + 2]; break;
    case 32:
        if (l.compression == 3) {
            const uint32_t v = u32(row + 4 * x);
            c.r = field(v, u32(dib + 40)), c.g = field(v, u32(dib + 44)), c.b = field(v, u32(dib + 48));
            // An alpha mask follows the three in a header that holds it.
            const uint32_t a = l.headerBytes >= 56 ? u32(dib + 52) : 0;
            // With no alpha mask the pixel counts as opaque.
            c.a = a ? field(v, a) : 255;
        } else {
            // Here the fourth byte is taken as alpha as it stands, so a picture that leaves it 0
            // reads as fully clear.
            c.b = row[4 * x], c.g = row[4 * x + 1], c.r = row[4 * x + 2], c.a = row[4 * x + 3];
        }
        break;
    default: break;
    }
    return c;
}

// Alpha is dropped, not blended, so clear pixels show whatever colour they store.
Bytes to24(const uint8_t* dib, size_t size)
{
    DibLayout l;
    return dibLayout(dib, size, &l) ? fromPixels(dib, l, 24) : Bytes{};
}

Bytes to32(const uint8_t* dib, size_t size)
{
    DibLayout l;
    return dibLayout(dib, size, &l) ? fromPixels(dib, l, 32) : Bytes{};
}

// Searches in stored order, so a bottom-up picture is searched from its bottom row. *colour is set
// only when the result is true.
bool firstClearPixel(const uint8_t* dib, size_t size, Bgra* colour)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l) || l.bits != 32 || l.compression != 0) return false;
    for (int32_t row = 0; row < l.height; ++row) {
        const uint8_t* p = dib + l.pixelsAt + static_cast<size_t>(row) * l.stride;
        for (int32_t x = 0; x < l.width; ++x, p += 4)
            if (p[3] == 0) {
                *colour = Bgra{p[0], p[1], p[2], 0};
                return true;
            }
    }
    return false;
}

// Rewrites the alpha of the whole picture: 0 near the key, 255 elsewhere, whatever was there
// before. Rows go in stored order, as each pixel is judged alone.
bool keyAlpha(uint8_t* dib, size_t size, Bgra key, int32_t tolerance)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l) || l.bits != 32 || l.compression != 0) return false;
    // The limit is inclusive and applies to each channel by itself: with tolerance 8, a key value
    // of 100 matches 92 to 108.
    auto near = [tolerance](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) <= tolerance; };
    for (int32_t row = 0; row < l.height; ++row) {
        uint8_t* p = dib + l.pixelsAt + static_cast<size_t>(row) * l.stride;
        for (int32_t x = 0; x < l.width; ++x, p += 4)
            p[3] = near(p[0], key.b) && near(p[1], key.g) && near(p[2], key.r) ? 0 : 255;
    }
    return true;
}

namespace {

// A half-open stretch of the colour list. Boxes never overlap, so sorting inside one leaves the
// others' contents alone.
struct Box {
    size_t begin = 0, end = 0;  // into the colour list
    int channel = 0;            // the widest
    int range = -1;
};

// Channels are 0 blue, 1 green, 2 red, and a tie goes to the lowest number. A box of one colour
// gets range 0.
void measure(const std::vector<uint32_t>& colours, Box* box)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t i = box->begin; i < box->end; ++i)
        for (int c = 0; c < 3; ++c) {
            const int v = (colours[i] >> (8 * c)) & 0xFF;
            lo[c] = std::min(lo[c], v), hi[c] = std::max(hi[c], v);
        }
    box->range = -1;
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > box->range) box->range = hi[c] - lo[c], box->channel = c;
}

}  // namespace

// Median cut: the set of distinct colours is split into at most 256 boxes, each box's mean becomes
// a table entry, and pixels take the nearest entry. Alpha is ignored.
Bytes quantise8(const uint8_t* dib, size_t size)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return {};
    // Every pixel as 0x00RRGGBB (blue in the low byte).
    std::vector<uint32_t> pixels(static_cast<size_t>(l.width) * l.height);
    for (int32_t y = 0; y < l.height; ++y)
        for (int32_t x = 0; x < l.width; ++x) {
            const Bgra c = pixelAt(dib, l, x, y);
            pixels[static_cast<size_t>(y) * l.width + x] = uint32_t{c.b} | uint32_t{c.g} << 8 | uint32_t{c.r} << 16;
        }
    // A sorted list without duplicates, so a colour counts once however many pixels have it. The
    // pixels keep their own order for the final pass.
    std::vector<uint32_t> colours = pixels;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::vector<Box> boxes{Box{0, colours.size()}};
    measure(colours, &boxes[0]);
    while (boxes.size() < 256) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            // A box of one colour can't be split, so it ranks below those that can.
            return (a.end - a.begin > 1 ? a.range : -1) < (b.end - b.begin > 1 ? b.range : -1);
        });
        // The best candidate has one colour, so all have. A picture of up to 256 colours ends here
        // with a box for each, and keeps its colours exactly.
        if (widest->end - widest->begin < 2) break;
        const int c = widest->channel;
        std::sort(colours.begin() + static_cast<ptrdiff_t>(widest->begin),
                  colours.begin() + static_cast<ptrdiff_t>(widest->end),
                  [c](uint32_t a, uint32_t b) { return ((a >> (8 * c)) & 0xFF) < ((b >> (8 * c)) & 0xFF); });
        // Five colours split into 2 and 3; with at least two, neither half is empty, which the
        // mean below depends on.
        const size_t mid = widest->begin + (widest->end - widest->begin) / 2;
        Box upper{mid, widest->end};
        widest->end = mid;
        measure(colours, &*widest);
        measure(colours, &upper);
        // Appended last, because growing the vector may move the boxes and leave widest dangling.
        boxes.push_back(upper);
    }
    Bytes out = newDib(l.width, l.height, 8);
    std::vector<uint32_t> table(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t k = boxes[i].begin; k < boxes[i].end; ++k)
            for (int c = 0; c < 3; ++c) sum[c] += (colours[k] >> (8 * c)) & 0xFF;
        const uint64_t n = boxes[i].end - boxes[i].begin;
        // The mean is rounded to nearest: 10 and 13 give (23 + 1) / 2 = 12.
        for (int c = 0; c < 3; ++c) out[40 + 4 * i + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        out[40 + 4 * i + 3] = 0;
    }
    // The colours of the other entries are unused: clear them.
    for (size_t i = boxes.size(); i < 256; ++i) std::memset(out.data() + 40 + 4 * i, 0, 4);
    // Names the full table, which fits the fixed 1024 table bytes skipped when rows are written.
    put32(out.data() + 32, 256);
    // Compares by squared distance against the table in out, which must be filled by now. The
    // first entry wins a tie, and the sum is at most 3 * 255 * 255, well within int.
    auto nearest = [&](uint32_t p) {
        int best = 0, bestD = INT32_MAX;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                const int e = int((p >> (8 * c)) & 0xFF) - out[40 + 4 * i + c];
                d += e * e;
            }
            if (d < bestD) bestD = d, best = static_cast<int>(i);
        }
        return static_cast<uint8_t>(best);
    };
    // Each distinct colour's index, looked up once.
    std::sort(colours.begin(), colours.end());
    // The splits reordered the list by single channels; the sort above restores the order by whole
    // value that lower_bound needs, and ties indexOf[i] to colours[i].
    std::vector<uint8_t> indexOf(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) indexOf[i] = nearest(colours[i]);
    const size_t stride = static_cast<size_t>(rowBytes(l.width, 8));
    for (int32_t y = 0; y < l.height; ++y) {
        uint8_t* row = out.data() + 40 + 1024 + static_cast<size_t>(l.height - 1 - y) * stride;
        for (int32_t x = 0; x < l.width; ++x) {
            // This colour is certain to be in the list, as the list was made from these pixels, so
            // the search finds an exact match.
            const uint32_t p = pixels[static_cast<size_t>(y) * l.width + x];
            row[x] =
                indexOf[static_cast<size_t>(std::lower_bound(colours.begin(), colours.end(), p) - colours.begin())];
        }
    }
    return out;
}

// Takes the nearest source pixel without smoothing. A 32-bit source stays 32-bit with its alpha;
// other depths become 24-bit.
Bytes resize(const uint8_t* dib, size_t size, int32_t width, int32_t height)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        int64_t{width} * height > kMaxPixels)
        return {};
    const int32_t bits = l.bits == 32 ? 32 : 24;
    Bytes out = newDib(width, height, bits);
    DibLayout o;
    dibLayout(out.data(), out.size(), &o);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = rowOf(out.data(), o, y);
        // Rounds down, so the row stays below l.height: enlarging 4 rows to 8 maps y = 7 to 28 / 8
        // = 3.
        const int32_t sy = static_cast<int32_t>(int64_t{y} * l.height / height);
        for (int32_t x = 0; x < width; ++x) {
            const Bgra c = pixelAt(dib, l, static_cast<int32_t>(int64_t{x} * l.width / width), sy);
            uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (bits == 32) p[3] = c.a;
        }
    }
    return out;
}

Bytes rotate(const uint8_t* dib, size_t size, int32_t hundredths)
{
    DibLayout l;
    // Only whole quarter turns are done; other angles give an empty result.
    if (!dibLayout(dib, size, &l) || hundredths % 9000 != 0) return {};
    // Brings negative and multiple turns into 0 to 3: -9000 gives -1, then 3, a quarter turn
    // clockwise.
    const int turns = ((hundredths / 9000) % 4 + 4) % 4;
    const int32_t bits = l.bits == 32 ? 32 : 24;
    // An odd number of quarter turns swaps the sides.
    const int32_t w = turns % 2 ? l.height : l.width, h = turns % 2 ? l.width : l.height;
    Bytes out = newDib(w, h, bits);
    DibLayout o;
    dibLayout(out.data(), out.size(), &o);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = rowOf(out.data(), o, y);
        for (int32_t x = 0; x < w; ++x) {
            // Counter-clockwise: the output's (x, y) from the source pixel turned back.
            int32_t sx = x, sy = y;
            // In a source 3 wide and 2 high, the output's top-left pixel comes from (2, 0), the
            // source's top-right.
            if (turns == 1) sx = l.width - 1 - y, sy = x;
            else if (turns == 2) sx = l.width - 1 - x, sy = l.height - 1 - y;
            else if (turns == 3) sx = y, sy = l.height - 1 - x;
            const Bgra c = pixelAt(dib, l, sx, sy);
            uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (bits == 32) p[3] = c.a;
        }
    }
    return out;
}

// The rectangle is clipped to the picture, so the result may be smaller than asked: x = -2 with
// width 5 leaves columns 0 to 2.
Bytes cutRect(const uint8_t* dib, size_t size, int32_t x, int32_t y, int32_t width, int32_t height)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return {};
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // The sums are made in 64 bits, since x + width may exceed 32.
    const int64_t x1 = std::min<int64_t>(int64_t{x} + width, l.width),
                  y1 = std::min<int64_t>(int64_t{y} + height, l.height);
    // Catches a rectangle wholly outside as well as a zero or negative side.
    if (x1 <= x0 || y1 <= y0) return {};
    const int32_t bits = l.bits == 32 ? 32 : 24;
    const auto w = static_cast<int32_t>(x1 - x0), h = static_cast<int32_t>(y1 - y0);
    Bytes out = newDib(w, h, bits);
    DibLayout o;
    dibLayout(out.data(), out.size(), &o);
    for (int32_t yy = 0; yy < h; ++yy) {
        uint8_t* row = rowOf(out.data(), o, yy);
        for (int32_t xx = 0; xx < w; ++xx) {
            const Bgra c = pixelAt(dib, l, static_cast<int32_t>(x0) + xx, static_cast<int32_t>(y0) + yy);
            uint8_t* p = row + static_cast<size_t>(xx) * (bits / 8);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (bits == 32) p[3] = c.a;
        }
    }
    return out;
}

Bytes createImage(int32_t width, int32_t height, int32_t bits, Bgra colour)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
        return {};
    // Any depth but 32 falls back to 24, without an error.
    if (bits != 32) bits = 24;
    Bytes out = newDib(width, height, bits);
    const size_t stride = static_cast<size_t>(rowBytes(width, bits));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Stored order does not matter, as the pixels are all alike. Neither depth has a
            // table, so pixels start at 40. The colour's own alpha is not used.
            uint8_t* p = out.data() + 40 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * (bits / 8);
            p[0] = colour.b, p[1] = colour.g, p[2] = colour.r;
            if (bits == 32) p[3] = 255;
        }
    return out;
}

Bytes layer(const uint8_t* canvasDib, size_t canvasSize, const uint8_t* source, size_t sourceSize, int32_t x, int32_t y,
            int32_t opacity, bool keyed, Bgra key)
{
    DibLayout c, s;
    if (!dibLayout(canvasDib, canvasSize, &c) || !dibLayout(source, sourceSize, &s)) return {};
    // Works on a copy, with its alpha kept if the canvas has 32 bits. The canvas fixes the
    // result's size; parts of the source that stick out are skipped.
    Bytes out = c.bits == 32 ? to32(canvasDib, canvasSize) : to24(canvasDib, canvasSize);
    DibLayout o;
    dibLayout(out.data(), out.size(), &o);
    const int step = o.bits / 8;
    const int alpha = std::clamp(opacity, 0, 255);
    for (int32_t sy = 0; sy < s.height; ++sy) {
        const int64_t ty = int64_t{y} + sy;
        if (ty < 0 || ty >= o.height) continue;
        uint8_t* row = rowOf(out.data(), o, static_cast<int32_t>(ty));
        for (int32_t sx = 0; sx < s.width; ++sx) {
            const int64_t tx = int64_t{x} + sx;
            if (tx < 0 || tx >= o.width) continue;
            const Bgra p = pixelAt(source, s, sx, sy);
            // The key must match exactly and is tested on the source before blending; alpha plays
            // no part in it.
            if (keyed && p.b == key.b && p.g == key.g && p.r == key.r) continue;
            uint8_t* q = row + static_cast<size_t>(tx) * step;
            // Each channel is a rounded weighted mean: 200 over 100 at opacity 128 gives (25600 +
            // 12700 + 127) / 255 = 150. At 255 the source value comes through unchanged.
            const uint8_t from[3] = {p.b, p.g, p.r};
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<uint8_t>((from[k] * alpha + q[k] * (255 - alpha) + 127) / 255);
            if (step == 4) q[3] = p.a;
        }
    }
    return out;
}

// A plain background with the old picture laid over it at full opacity. A negative x or y cuts off
// its left or top.
Bytes canvas(const uint8_t* dib, size_t size, int32_t width, int32_t height, Bgra background, int32_t x, int32_t y)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return {};
    const Bytes base = createImage(width, height, l.bits == 32 ? 32 : 24, background);
    if (base.empty()) return {};
    return layer(base.data(), base.size(), dib, size, x, y, 255, false, Bgra{});
}

}  // namespace kvimage
