// Reading, decoding, cutting and redrawing texture images.
#include "materials/teximage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/figureread.h"
#include "db/intfile.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "materials/glresources.h"
#include "materials/texlib.h"
#include "output/api.h"
#include "parts/api.h"
#include "texscope.h"

namespace kv::materials {
namespace {

constexpr int32_t kFigureChild = 5;
constexpr int32_t kMaxSide = 8192;

int32_t tableEntries(int32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// Size of an unpacked DIB: a 40-byte header, four bytes for a palette entry, then the rows. A 4 by
// 4 picture of 32 bits takes 40 + 64 = 104 bytes.
int64_t dibBytes(int32_t bits, int32_t width, int32_t height)
{
    return 40 + 4 * int64_t{tableEntries(bits)} + kvimage::rowBytes(width, bits) * height;
}
// Rounds the bytes up to whole 8-byte words and adds the element's header word: 104 bytes give 13
// + 1 = 14.
int64_t wordsFor(int64_t bytes) { return (bytes + 7) / 8 + 1; }

// Offsets count from the element's start, so its 8-byte header comes before the DIB's: width lies
// at 12, height at 16, bit count at 22, compression at 24, image size at 28. memcpy avoids reading
// a double through an int pointer.
int32_t i32At(const double* element, size_t byte)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(element) + byte, 4);
    return v;
}
void putHeader(double* element, int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    std::memcpy(element, h, sizeof h);
}

// The last tile source decoded, kept for the next tile of it.
struct SourceCache {
    // A whole image element of at least 24 bits, as buildTile stores it; texture and database
    // together name what it was decoded from.
    std::vector<double> image;
    int32_t texture = 0, database = 0;
    int32_t loads = 0;
};
SourceCache& cache()
{
    static SourceCache c;
    return c;
}

int32_t imageFigure(int32_t texture)
{
    return texture > 0 && m_a4sfn(texture, kFigureChild) > 0 ? m_a4sf1(texture, kFigureChild) : 0;
}

// The whole stored stream of a texture's image figure (inside a TexScope).
bool readStored(int32_t texture, std::vector<double>* out)
{
    const int32_t figure = imageFigure(texture);
    if (figure <= 0) return false;
    // A first guess; a figure that does not fit is read again into four times the room, in at most
    // four tries.
    int32_t room = std::max(m_a4gdsz(figure) / 2 + 64, 64);
    for (int32_t tries = 0; tries < 4; ++tries) {
        try {
            out->assign(static_cast<size_t>(room), 0.0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        int32_t n = 0, cursor = 0;
        // azerr is put back after the read, so a try that was merely too small leaves no error
        // behind.
        const int32_t saved = azerr;
        const int32_t r = a7ReadFigure(figure, out->data(), room, &n, &cursor);
        azerr = saved;
        if (r == 0 && cursor == 0 && n >= 1 && n <= room) {
            out->resize(static_cast<size_t>(n));
            return true;
        }
        // Result 1 or a cursor still set asks for more room; another failure would not be cured by
        // it.
        if (r != 1 && cursor == 0) return false;
        room *= 4;
    }
    return false;
}

// Width, height and depth of a stored image element's header (plain or packed).
bool imageHeader(const std::vector<double>& s, int32_t* w, int32_t* h, int32_t* bits)
{
    // One header word and the five words of a 40-byte DIB header must be there before their fields
    // are read.
    if (s.size() < 6) return false;
    int32_t code = 0, count = 0;
    texHalves(s[0], &code, &count);
    if (code != kTexImageCode || count < 5 || static_cast<size_t>(count) + 1 > s.size()) return false;
    *w = i32At(s.data(), 12);
    // Rows may count either way; INT_MIN has no side at all.
    const int32_t rows = i32At(s.data(), 16);
    *h = rows == INT32_MIN ? 0 : std::abs(rows);
    *bits = i32At(s.data(), 22) & 0xFFFF;
    return *w > 0 && *h > 0 && *w <= 65536 && *h <= 65536;
}

// A rectangle x, y, w, h of the source image, y counted from the top, shown on a canvas of W by H
// pixels.
struct Tile {
    int32_t source, W, H, x, y, w, h;
};
// False both for a stream of another kind and for a tile with a bad source or canvas; readImage
// tells them apart by the code. The rectangle is not checked here, since buildTile clips it.
bool tileOf(const std::vector<double>& s, Tile* t)
{
    int32_t code = 0, count = 0;
    if (s.empty()) return false;
    texHalves(s[0], &code, &count);
    if (code != kTexTileCode || count < 4 || s.size() < 5) return false;
    *t = {i32At(s.data(), 8),  i32At(s.data(), 16), i32At(s.data(), 20), i32At(s.data(), 24),
          i32At(s.data(), 28), i32At(s.data(), 32), i32At(s.data(), 36)};
    return t->source > 0 && t->W > 0 && t->H > 0 && t->W <= kMaxSide && t->H <= kMaxSide;
}

using Converter = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);

// A packed picture decoded into buffer from its copy; 0 or 3.
int32_t decode(Converter c, const std::vector<double>& source, int32_t words, double* buffer, int32_t capacity,
               int32_t* out)
{
    int32_t got = 0;
    if (c(source.data(), words, buffer, capacity, &got) != 0 || got < 1 || got > capacity) return 3;
    *out = got;
    return 0;
}

int32_t decodeStored(std::vector<double>& s, double* buffer, int32_t capacity, int32_t* out)
{
    const int32_t n = static_cast<int32_t>(s.size());
    // Negative values mark packed pictures, by which the converter is chosen; other values are
    // copied as they are.
    const int32_t compression = i32At(s.data(), 24);
    const OutputApi& o = kv::output::api();
    switch (compression) {
    case -1: return decode(o.biJpegToBmp2, s, n, buffer, capacity, out);
    case -2: return decode(o.codedToBitmap, s, n, buffer, capacity, out);
    case -3: return decode(o.runLengthToBitmap, s, n, buffer, capacity, out);
    case -4: return decode(o.biJpegToBmp, s, n, buffer, capacity, out);
    case -5: {
        // The picture lies in an internal file: its length and number in the
        // header; the words read must be exactly those of the length.
        if (s.size() < 8) return 6;
        const int32_t length = i32At(s.data(), 48), number = i32At(s.data(), 56);
        char type[5] = {};
        std::memcpy(type, reinterpret_cast<const uint8_t*>(s.data()) + 52, 4);
        const int64_t lengthWords = (int64_t{length} + 7) / 8;
        if (length <= 0 || number <= 0 || 7 + lengthWords > capacity) return 6;
        std::vector<double> whole;
        try {
            whole.assign(static_cast<size_t>(capacity), 0.0);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        // The first seven words are kept; the file's contents go in from byte 56, over the number,
        // which has been read by now.
        std::memcpy(whole.data(), s.data(), 56);
        int32_t size = 0;
        auto* at = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(whole.data()) + 56);
        // Sizes here count 32-bit units, two to a word: a length of 1000 bytes is 125 words and
        // must come back as 250.
        if (b4IntFileRead(number, at, 2 * capacity - 16, &size) != 0 || size != 2 * lengthWords) return 6;
        const bool jpg = (type[0] | 0x20) == 'j' && (type[1] | 0x20) == 'p' && (type[2] | 0x20) == 'g';
        if (jpg) return decode(o.biJpegToBmp2, whole, static_cast<int32_t>(7 + lengthWords), buffer, capacity, out);
        return decode(o.biJpegToBmp, whole, static_cast<int32_t>(lengthWords + 7), buffer, capacity, out);
    }
    default:
        if (n > capacity) return 1;
        std::memcpy(buffer, s.data(), s.size() * sizeof(double));
        *out = n;
        return 0;
    }
}

// Declared ahead because a tile reads its source through readImage, which in turn calls buildTile;
// depth ends that circle.
int32_t readImage(int32_t texture, double* buffer, int32_t capacity, int32_t* words, int32_t depth);

// The database a reader's level names: 1 the drawing's library, 2 the file
// open in slot 3, 0 whichever of them the parts routines work on now; 0 for
// any other level or a slot without a file.
int32_t levelDatabase(int32_t level)
{
    if (level == 0) level = kv::parts::api().abGetPartsKind();
    if (level == 1) {
        const int32_t db = bcTexDatabase();
        if (db != 0) return db;
        int32_t current = 0;
        return m_a2qvcb(&current);
    }
    if (level == 2) return kv::parts::api().abGetDbSlotDb(3);
    return 0;
}

// A tile built from its source through the cache.
int32_t buildTile(const Tile& t, double* buffer, int32_t capacity, int32_t* words, int32_t depth)
{
    // Serves tiles of the same source from one decoded copy, so that cutting many tiles from a
    // picture decodes it once while no other source comes between.
    SourceCache& c = cache();
    int32_t db = 0;
    m_a2qvcb(&db);  // the level's, made current by the caller
    // The same number can name another picture in another database, so both must match.
    if (c.texture != t.source || c.database != db || c.image.empty()) {
        std::vector<double> stored;
        int32_t w = 0, h = 0, bits = 0;
        if (!readStored(t.source, &stored) || !imageHeader(stored, &w, &h, &bits)) return 1;
        // Room for the decoded source, reckoned at 24 bits or more with 800 bytes to spare. A 100
        // by 100 picture of 24 bits gives 40 + 30000 + 800 = 30840 bytes, that is 3856 words.
        const int64_t need = wordsFor(dibBytes(std::max(bits, 24), w, h) + 800);
        if (need > (int64_t{1} << 28) / 8) return 1;
        std::vector<double> image;
        try {
            image.assign(static_cast<size_t>(need), 0.0);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        // While the source is read the cache belongs to no texture: 0 matches no tile, as tileOf
        // demands a positive source, so a failure makes the next call decode again.
        c.texture = 0;
        int32_t got = 0;
        if (readImage(t.source, image.data(), static_cast<int32_t>(need), &got, depth + 1) != 0) return 3;
        image.resize(static_cast<size_t>(got));
        int32_t code = 0, count = 0;
        texHalves(image[0], &code, &count);
        if (code != kTexImageCode) return 3;
        // The 16-bit bit count shares its four bytes with the start of the compression field,
        // hence the mask. Shallow pictures are brought to 24 bits because the row copy below works
        // on pixels of whole bytes and refuses fewer than 24 bits.
        if ((i32At(image.data(), 22) & 0xFFFF) < 24) {
            const kvimage::Bytes plain =
                kvimage::to24(reinterpret_cast<const uint8_t*>(image.data() + 1), (image.size() - 1) * 8);
            if (plain.empty()) return 5;
            image.assign(1 + (plain.size() + 7) / 8, 0.0);
            putHeader(image.data(), kTexImageCode, static_cast<int32_t>(image.size() - 1));
            std::memcpy(image.data() + 1, plain.data(), plain.size());
        }
        c.image.swap(image);
        c.texture = t.source;
        c.database = db;
        ++c.loads;
    }
    const auto* dib = reinterpret_cast<const uint8_t*>(c.image.data() + 1);
    const size_t size = (c.image.size() - 1) * 8;
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, size, &l)) return 3;
    const int64_t need = wordsFor(dibBytes(l.bits, t.W, t.H));
    if (need > capacity) return 1;
    // The rectangle clipped to the source, its rows copied to the top of a
    // black canvas from the left edge.
    kvimage::Bytes out = kvimage::newDib(t.W, t.H, l.bits);
    kvimage::DibLayout o;
    if (out.empty() || !kvimage::dibLayout(out.data(), out.size(), &o) || l.bits < 24 || l.compression != 0) return 3;
    // A start left of or above the source moves to 0, and the part cut off leaves no margin: x =
    // -5 with w = 20 on a wide enough source and canvas gives x0 = 0, x1 = 15, so 15 pixels
    // starting at the canvas's left edge.
    const int64_t x0 = std::max(t.x, 0), y0 = std::max(t.y, 0);
    const int64_t x1 = std::min({int64_t{t.x} + t.w, int64_t{l.width}, x0 + t.W});
    const int64_t y1 = std::min({int64_t{t.y} + t.h, int64_t{l.height}, y0 + t.H});
    const size_t px = static_cast<size_t>(l.bits / 8);
    // An empty rectangle must not reach the copy, where a negative width would become a huge size;
    // the canvas then stays black.
    for (int64_t r = 0; x1 > x0 && r < y1 - y0; ++r) {
        const int64_t from = y0 + r;
        // A bottom-up picture has its top row last: with height 10, row 0 from the top is row 9 in
        // memory. The canvas is written the same way, from H - 1 down.
        const size_t row = static_cast<size_t>(l.topDown ? from : l.height - 1 - from);
        std::memcpy(out.data() + o.pixelsAt + static_cast<size_t>(t.H - 1 - r) * o.stride,
                    dib + l.pixelsAt + row * l.stride + static_cast<size_t>(x0) * px,
                    static_cast<size_t>(x1 - x0) * px);
    }
    if (out.empty() || static_cast<int64_t>(out.size()) > (need - 1) * 8) return 3;
    std::memset(buffer, 0, static_cast<size_t>(need) * 8);
    putHeader(buffer, kTexImageCode, static_cast<int32_t>(need - 1));
    std::memcpy(buffer + 1, out.data(), out.size());
    *words = static_cast<int32_t>(need);
    return 0;
}

// Returns 1 for no figure, a bad tile or too little room, 2 for a stream that cannot be read, and
// passes on what decodeStored or buildTile report.
int32_t readImage(int32_t texture, double* buffer, int32_t capacity, int32_t* words, int32_t depth)
{
    *words = 0;
    if (depth > 1) return 3;  // a tile of a tile
    std::vector<double> stored;
    if (imageFigure(texture) <= 0) return 1;
    if (!readStored(texture, &stored)) return 2;
    int32_t code = 0, count = 0;
    texHalves(stored[0], &code, &count);
    if (count < 0 || static_cast<size_t>(count) + 1 > stored.size()) return 2;
    // Cuts off what follows the first element, as the converters get the vector's length as the
    // picture's.
    stored.resize(static_cast<size_t>(count) + 1);
    if (code == kTexImageCode && count >= 5) return decodeStored(stored, buffer, capacity, words);
    Tile t;
    if (code == kTexTileCode) return tileOf(stored, &t) ? buildTile(t, buffer, capacity, words, depth) : 1;
    if (static_cast<int32_t>(stored.size()) > capacity) return 1;
    std::memcpy(buffer, stored.data(), stored.size() * sizeof(double));
    *words = static_cast<int32_t>(stored.size());
    return 0;
}

// The pixel size and depth of a texture's image (a tile: its canvas, its
// source's depth at least 24).
bool imageShape(int32_t texture, int32_t* w, int32_t* h, int32_t* bits, std::vector<double>* stored)
{
    // stored keeps the texture's own stream, even for a tile; the source goes to a vector of its
    // own, so the caller can still test the code.
    if (!readStored(texture, stored)) return false;
    Tile t;
    if (tileOf(*stored, &t)) {
        std::vector<double> source;
        int32_t sw = 0, sh = 0, sb = 0;
        if (!readStored(t.source, &source) || !imageHeader(source, &sw, &sh, &sb)) return false;
        *w = t.W;
        *h = t.H;
        *bits = std::max(sb, 24);
        return true;
    }
    return imageHeader(*stored, w, h, bits);
}

}  // namespace
}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// bcTexImageSize gives the capacity to bring. The level's database is made current before the
// read, which buildTile relies on for its cache key. On failure words is 0, though buffer may have
// been written to.
int32_t bcGetTexImage(int32_t level, int32_t texture, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t db = levelDatabase(level);
    if (!buffer || capacity < 1 || db == 0) return kv::fail(1);
    TexScope scope(db);
    const int32_t r = readImage(texture, buffer, capacity, words, 0);
    if (r != 0) {
        *words = 0;
        return kv::fail(r);
    }
    return 0;
}

void bcTexImageSize(int32_t level, int32_t texture, int32_t* words)
{
    *words = 0;
    const int32_t db = levelDatabase(level);
    if (db == 0) return;
    TexScope scope(db);
    std::vector<double> stored;
    int32_t w = 0, h = 0, bits = 0;
    if (!imageShape(texture, &w, &h, &bits, &stored)) return;
    int32_t code = 0, count = 0;
    texHalves(stored[0], &code, &count);
    if (code == kTexTileCode) {
        *words = static_cast<int32_t>(wordsFor(dibBytes(bits, w, h)));
        return;
    }
    const int64_t plain = wordsFor(dibBytes(bits, w, h));
    const int32_t compression = i32At(stored.data(), 24);
    int64_t n = count + 1;
    if (compression < 0) {
        // The header's image size, a negative one taken as 0, plus palette and 48 bytes of
        // headers: 30000 at 24 bits gives (30000 + 48 + 7) / 8 = 3756 words.
        const int64_t field = std::max(i32At(stored.data(), 28), 0);
        n = std::max({n, (field + 4 * tableEntries(bits) + 48 + 7) / 8, plain});
    }
    *words = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

void bcTexImageSizeTurned(int32_t level, int32_t texture, int32_t* words)
{
    *words = 0;
    const int32_t db = levelDatabase(level);
    if (db == 0) return;
    TexScope scope(db);
    std::vector<double> stored;
    int32_t w = 0, h = 0, bits = 0;
    if (!imageShape(texture, &w, &h, &bits, &stored)) return;
    // Both ways round must be reckoned, because rows are padded to four bytes: at 24 bits 100 by 1
    // pixels take 300 bytes, 1 by 100 take 400.
    const int64_t a = dibBytes(bits, w, h), b = dibBytes(bits, h, w);
    *words = static_cast<int32_t>((std::max(a, b) + 7) / 8 + 1);
}

int32_t bcTexImagePixelSize(int32_t texture, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    TexScope scope(levelDatabase(1));
    std::vector<double> stored;
    int32_t bits = 0;
    if (!imageShape(texture, width, height, &bits, &stored)) return kv::fail(1);
    return 0;
}

// The depth alone decides: a 32-bit picture counts as having alpha even if no pixel is clear.
// Whatever cannot be read gives 0.
void bcTexHasAlpha(int32_t level, int32_t texture, int32_t* flag)
{
    *flag = 0;
    const int32_t db = levelDatabase(level);
    if (texture <= 0 || db == 0) return;
    TexScope scope(db);
    std::vector<double> stored;
    if (!readStored(texture, &stored)) return;
    Tile t;
    if (tileOf(stored, &t) && !readStored(t.source, &stored)) return;
    int32_t w = 0, h = 0, bits = 0;
    if (imageHeader(stored, &w, &h, &bits)) *flag = bits == 32 ? 1 : 0;
}

// Cuts sx, sy, sw, sh (y from the top) out of the element and scales it to width by height, in
// place. The result is built apart and written over the element at the end, so a failure leaves
// the element as it was.
int32_t bcStretchImage(int32_t, int32_t bits, double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh, int32_t width, int32_t height)
{
    int32_t code = 0, count = 0;
    texHalves(element[0], &code, &count);
    if (code != kTexImageCode || count < 5) return kv::fail(1);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || (bits != 24 && bits != 32))
        return kv::fail(1);
    const int64_t need = wordsFor(dibBytes(bits, width, height));
    if (need > capacity) return kv::fail(2);
    const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
    const size_t size = static_cast<size_t>(count) * 8;
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, size, &l)) return kv::fail(1);
    kvimage::Bytes out;
    const int32_t x0 = std::max(sx, 0), y0 = std::max(sy, 0);
    const int64_t x1 = std::min(int64_t{sx} + sw, int64_t{l.width}), y1 = std::min(int64_t{sy} + sh, int64_t{l.height});
    if (l.bits == bits && l.compression == 0 && x1 > x0 && y1 > y0) {
        // The common case, sampled straight from the rows.
        out = kvimage::newDib(width, height, bits);
        kvimage::DibLayout o;
        if (out.empty() || !kvimage::dibLayout(out.data(), out.size(), &o)) return kv::fail(1);
        const int32_t px = bits / 8;
        const int64_t cw = x1 - x0, ch = y1 - y0;
        std::vector<size_t> column(static_cast<size_t>(width));
        // The byte offset of the source pixel for a target column, worked out once for all rows:
        // x0 = 10, cw = 100, width = 50 gives column 3 the pixel 16, at byte 48 with 3 bytes a
        // pixel.
        for (int32_t x = 0; x < width; ++x)
            column[static_cast<size_t>(x)] = static_cast<size_t>(x0 + int64_t{x} * cw / width) * px;
        for (int32_t y = 0; y < height; ++y) {
            const int64_t from = y0 + int64_t{y} * ch / height;  // from the top
            const size_t row = static_cast<size_t>(l.topDown ? from : l.height - 1 - from);
            const uint8_t* in = dib + l.pixelsAt + row * l.stride;
            uint8_t* to = out.data() + o.pixelsAt + static_cast<size_t>(height - 1 - y) * o.stride;
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(to + static_cast<size_t>(x) * px, in + column[static_cast<size_t>(x)], px);
        }
    } else {
        const kvimage::Bytes cut = kvimage::cutRect(dib, size, sx, sy, sw, sh);
        if (cut.empty()) return kv::fail(1);
        const kvimage::Bytes deep =
            bits == 32 ? kvimage::to32(cut.data(), cut.size()) : kvimage::to24(cut.data(), cut.size());
        if (!deep.empty()) out = kvimage::resize(deep.data(), deep.size(), width, height);
    }
    if (out.empty() || static_cast<int64_t>(out.size()) > (need - 1) * 8) return kv::fail(1);
    std::memset(element, 0, static_cast<size_t>(need) * 8);
    putHeader(element, kTexImageCode, static_cast<int32_t>(need - 1));
    std::memcpy(element + 1, out.data(), out.size());
    *words = static_cast<int32_t>(need);
    return 0;
}

int32_t bcRedrawImage24(double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy, int32_t sw,
                        int32_t sh, int32_t width, int32_t height)
{
    return bcStretchImage(1, 24, element, capacity, words, sx, sy, sw, sh, width, height);
}

int32_t bcRedrawImage32(double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy, int32_t sw,
                        int32_t sh, int32_t width, int32_t height)
{
    return bcStretchImage(1, 32, element, capacity, words, sx, sy, sw, sh, width, height);
}

// Takes a bare DIB without an element header. Returns -1 when it is not a readable 32-bit one, 1
// when no pixel is clear, and 0 with the colour set.
int32_t bcDibFirstClearPixel(const void* dib, int32_t bytes, int32_t* r, int32_t* g, int32_t* b)
{
    kvimage::DibLayout l;
    if (!dib || bytes <= 0 || !kvimage::dibLayout(static_cast<const uint8_t*>(dib), static_cast<size_t>(bytes), &l) ||
        l.bits != 32)
        return -1;
    kvimage::Bgra c;
    if (!kvimage::firstClearPixel(static_cast<const uint8_t*>(dib), static_cast<size_t>(bytes), &c)) return 1;
    *r = c.r;
    *g = c.g;
    *b = c.b;
    return 0;
}

int32_t bcDibKeyAlpha(void* dib, int32_t bytes, int32_t r, int32_t g, int32_t b, int32_t tolerance)
{
    const kvimage::Bgra key{static_cast<uint8_t>(std::clamp(b, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
                            static_cast<uint8_t>(std::clamp(r, 0, 255)), 0};
    if (!dib || bytes <= 0 ||
        !kvimage::keyAlpha(static_cast<uint8_t*>(dib), static_cast<size_t>(bytes), key, tolerance))
        return kv::fail(1);
    return 0;
}

void bcTexImageChanged(int32_t texture)
{
    bcTexDropObjects(texture);
    SourceCache& c = cache();
    // To be called when an image is replaced, or tiles go on being cut from the old source. 0
    // drops whatever is held; the database is not compared, so an equal number from another one
    // merely costs a new decode.
    if (texture == 0 || c.texture == texture) {
        c.image.clear();
        c.texture = 0;
        c.database = 0;
    }
}

int32_t bcTexSourceLoads(void) { return cache().loads; }

}  // extern "C"
