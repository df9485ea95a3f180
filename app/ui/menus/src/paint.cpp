// Painting menu items from their faces and styles into pane 1 of their
// windows, the geometry of menus and items (stored rectangles, the button
// strip grid, hit tests), and the pixel helpers of item pictures.
//
// Invariants
//  - An item is drawn only while its menu is open in a created window and
//    the item lies on the page that window shows.
//  - A missing geometry record reads as an empty rectangle: the item is
//    neither drawn nor hit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "forms/fonts.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "output/api.h"
#include "window/backbuffer.h"
#include "window/dock.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/wrappers.h"
#include "state.h"

namespace kv::menus {

// Where a picture face's DIB keeps its pixels (header and full colour table
// before them), and whether all of it lies within the `available` bytes the
// element holds. The drawing layer reads what the header claims, so a face
// from a damaged database is refused unless every claimed byte is there.

bool dibShape(const uint8_t* dib, int64_t available, DibShape* shape)
{
    // The fixed 40-byte header is copied out field by field below, so a shorter element is refused
    // before anything is read from it.
    if (available < 40) return false;
    int32_t header = 0, width = 0, height = 0, compression = 0, used = 0;
    int16_t planes = 0, bits = 0;
    std::memcpy(&header, dib, 4);
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    std::memcpy(&planes, dib + 12, 2);
    std::memcpy(&bits, dib + 14, 2);
    std::memcpy(&compression, dib + 16, 4);
    std::memcpy(&used, dib + 32, 4);
    constexpr int32_t kSide = 8192;
    // Header sizes from 40 to 124 bytes pass, with one plane and uncompressed pixels. The size
    // computed below holds for uncompressed rows, so other encodings are refused here.
    if (header < 40 || header > 124 || planes != 1 || compression != 0) return false;
    // A negative height is legal in a DIB and means that the top row comes first. The sign is
    // dropped when the shape is filled, so callers see a positive row count and not the row order.
    if (width < 1 || width > kSide || height == 0 || height < -kSide || height > kSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const int32_t entries = myDibColourEntries(bits);
    if (used < 0 || used > entries) return false;
    shape->width = width;
    shape->height = std::abs(height);
    shape->bits = bits;
    // The pixel offset counts the full table for this depth even when the header says fewer
    // entries are used. With a 40-byte header and 256 entries the pixels start at 40 + 4 * 256 =
    // 1064.
    shape->table = header + 4 * entries;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16
    // bytes.
    const int64_t stride = (static_cast<int64_t>(width) * bits + 31) / 32 * 4;
    shape->bytes = shape->table + stride * shape->height;
    // The shape is already filled in when this comparison fails, so a caller may use it only after
    // a true result.
    return shape->bytes <= available;
}

namespace {

using parts::Style;

// Size of a face buffer in 8-byte stream words, 2,000,000 bytes in all. It is both the amount
// requested for the buffer and the limit given to the figure read, so the two must stay equal.
constexpr int32_t kFaceWords = 250000;
// Bound of 1048576 for stored coordinates, small enough that adding several of them stays far
// inside 32 bits.
constexpr int32_t kMostCoordinate = 1 << 20;

// Fetches the seven style words: frame kind, four colours, two bevel values. Without a style
// record it returns false and leaves words untouched, so callers must not look at them then.
bool readStyle(int32_t record, int32_t words[7])
{
    const int32_t rec = first(record, kRelStyle);
    if (rec == 0) return false;
    int32_t got = 0;
    // Cleared first, so that words a shorter record does not deliver read as zero instead of stack
    // contents.
    std::fill(words, words + 7, 0);
    m_a4gdn(rec, 1, 7, words, &got);
    return true;
}

// Index of the menu's entry in the window table. It starts at 0, which the callers take as not
// open.
int32_t entryOf(int32_t menu)
{
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    return index;
}

Hwnd paneOf(int32_t window)
{
    Hwnd pane{};
    bxPaneHandle(window, 1, &pane);
    return pane;
}

// Zero-based position of the item on its own page, or -1 when the page does not list it. The
// position decides which strip cell the item gets.
int32_t itemIndex(int32_t item)
{
    const std::vector<int32_t> items = all(pageOf(item), kRelItems);
    const auto at = std::find(items.begin(), items.end(), item);
    return at == items.end() ? -1 : static_cast<int32_t>(at - items.begin());
}

// Counts the items of the current page, falling back to page number 1 while the menu has no
// current page. The strip's computed length depends on this count.
int32_t itemCount(int32_t menu)
{
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    if (page == 0) bnFindPage(menu, 1, &page);
    return static_cast<int32_t>(all(page, kRelItems).size());
}

// Orientation codes above 1 mean a column. Grid size and item rectangles both ask here, so they
// agree on the axis.
bool vertical(int32_t menu) { return bnOrientation(menu) > 1; }

// Bytes an element of `words` stream words (header included) holds after
// its header word.
int64_t elementBytes(const uint8_t* element)
{
    // The second integer of the header word counts the 8-byte words behind it, so 6 gives 48
    // bytes. Zero or a negative count gives 0, which dibShape then refuses.
    int32_t head[2];
    std::memcpy(head, element, sizeof head);
    return head[1] > 0 ? static_cast<int64_t>(head[1]) * 8 : 0;
}

// An image face (element 135) with one value per pixel, rows from the top:
// a bit of a one-bit pattern, a palette index, or a packed colour 0xRRGGBB.
struct Image {
    // The format is 1, 8 or 24 bits per pixel. After readImage succeeds, pixels holds width *
    // height entries without row padding, whatever the padding in the element was.
    int32_t width = 0, height = 0, format = 0;
    std::vector<uint32_t> pixels;
};

// With both sides at most 4096, the largest picture takes 3 * 4096 * 4096 = 50331648 bytes, which
// still fits the 32-bit size handed to the expander.
constexpr int32_t kImageSide = 4096;

// One-bit rows are padded to 16-bit units, so 17 pixels take 4 bytes. The other two formats have
// no row padding, unlike the rows of a DIB.
int32_t imageRowBytes(int32_t format, int32_t width)
{
    return format == 1 ? (width + 15) / 16 * 2 : format == 8 ? width : 3 * width;
}

// Decodes the image element at the head of a stream of `length` words; false
// for another element, a damaged one, or packed pixels without an expander.
bool readImage(const double* stream, int32_t length, Image* image)
{
    // Three stream words are the 24 bytes of element header and picture fields copied next.
    if (length < 3) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream);
    int32_t head[6];
    std::memcpy(head, bytes, sizeof head);
    // The element is one header word plus head[1] words and must end within the stream: of 5 words
    // at most 4 may follow the header. At least 2 are needed for the four picture fields.
    if (head[0] != 135 || head[1] < 2 || head[1] >= length) return false;
    // Bytes left for pixels once width, height, format and packing, 16 bytes together, are taken
    // off. The pixel data begins at byte 24.
    const int64_t available = static_cast<int64_t>(head[1]) * 8 - 16;
    const int32_t w = head[2], h = head[3], format = head[4], packed = head[5];
    if (w < 1 || h < 1 || w > kImageSide || h > kImageSide) return false;
    if (format != 1 && format != 8 && format != 24) return false;
    const int32_t row = imageRowBytes(format, w);
    const int64_t size = static_cast<int64_t>(row) * h;
    // Owns the expanded bytes. It is declared outside the branch because data points into it until
    // the decoding loop is done.
    std::vector<uint8_t> raw;
    const uint8_t* data = bytes + 24;
    if (packed == 1) {
        const auto expand = kv::output::api().expandPixels;
        int32_t n = 0;
        if (available < 4) return false;
        std::memcpy(&n, data, 4);
        // Packed data starts with its own byte count, which must be positive and fit in what
        // remains after those 4 bytes.
        if (n < 1 || n > available - 4) return false;
        raw.resize(static_cast<size_t>(size));
        int32_t got = 0;
        // The global status is put back after the call, so a picture that will not expand does not
        // leave an error behind for the caller.
        const int32_t saved = azerr;
        const int32_t st = expand(data + 4, n, w, h, raw.data(), static_cast<int32_t>(size), &got);
        azerr = saved;
        // A short expansion is refused as well, because the loop below reads exactly row * h
        // bytes.
        if (st != 0 || got != size) return false;
        data = raw.data();
    } else if (packed != 0 || size > available) {
        // Reached for an unknown packing code, or when plain pixels claim more bytes than the
        // element holds.
        return false;
    }
    image->width = w;
    image->height = h;
    image->format = format;
    image->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* line = data + static_cast<int64_t>(r) * row;
        uint32_t* out = image->pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
        for (int32_t c = 0; c < w; ++c) {
            if (format == 1) {
                // One-bit rows are 16-bit words, high byte first, with the leftmost pixel in the
                // top bit. Pixel 17 lies in bytes 2 and 3 and is shifted down by 14.
                const uint32_t word = static_cast<uint32_t>(line[c / 16 * 2]) << 8 | line[c / 16 * 2 + 1];
                out[c] = (word >> (15 - c % 16)) & 1u;
            } else if (format == 8) {
                out[c] = line[c];
            } else {
                // The first byte lands in the low bits, so the stored order is blue, green, red;
                // drawPixels writes the bytes out in the same order.
                out[c] = static_cast<uint32_t>(line[3 * c]) | static_cast<uint32_t>(line[3 * c + 1]) << 8 |
                         static_cast<uint32_t>(line[3 * c + 2]) << 16;
            }
        }
    }
    return true;
}

// Every pixel of `shown` equal to key sets the pixel of `into` at the same
// place plus the offset to value; places outside `into` are skipped.
void stampImage(Image* into, const Image& shown, int32_t dx, int32_t dy, uint32_t key, uint32_t value)
{
    for (int32_t r = 0; r < shown.height; ++r)
        for (int32_t c = 0; c < shown.width; ++c) {
            // The key is compared in the values of shown, while value is written in those of into.
            // The two images may differ in format: key 1 can pick the set bits of a pattern, and
            // value can be a palette index.
            if (shown.pixels[static_cast<size_t>(r) * static_cast<size_t>(shown.width) + static_cast<size_t>(c)] != key)
                continue;
            // The offsets may be negative, so the target place is worked out signed and in 64 bits
            // before it is checked against the image and turned into an unsigned index.
            const int64_t tr = static_cast<int64_t>(r) + dy, tc = static_cast<int64_t>(c) + dx;
            if (tr < 0 || tc < 0 || tr >= into->height || tc >= into->width) continue;
            into->pixels[static_cast<size_t>(tr) * static_cast<size_t>(into->width) + static_cast<size_t>(tc)] = value;
        }
}

// Palette indexes are drawn in the window palette's colours, black where it
// has none.
void drawImage(Hwnd pane, int32_t x, int32_t y, const Image& image)
{
    // Patterns and packed colours are already in the form drawPixels takes; palette indexes alone
    // need translating first.
    if (image.format != 8) {
        drawPixels(pane, x, y, image.pixels.data(), image.width, image.width, image.height, image.format == 1);
        return;
    }
    const int32_t palette = myWindowPalette(pane);
    std::vector<uint32_t> colours(image.pixels.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        kvui::COLORREF colour = 0;
        if (palette < 0 || !myPaletteColour(palette, static_cast<int32_t>(image.pixels[i]), &colour)) colour = 0;
        // A COLORREF holds red in its low byte, while drawPixels expects red on top. Pure red,
        // 0x0000FF, becomes 0xFF0000.
        colours[i] = (colour & 0xffu) << 16 | (colour & 0xff00u) | ((colour >> 16) & 0xffu);
    }
    drawPixels(pane, x, y, colours.data(), image.width, image.width, image.height, false);
}

// Reads a face figure into buffer; 0 words when it cannot be read.
int32_t readFace(int32_t face, double* buffer)
{
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    // A negative face number is a request for a changed look, not another record, so the sign is
    // dropped for the read. The buffer must have room for kFaceWords words.
    const int32_t st = a7ReadFigure(std::abs(face), buffer, kFaceWords, &length, &cursor);
    azerr = saved;
    return st == 0 ? length : 0;
}

// Code in the first integer of a stream. An empty stream gives 0, so a failed readFace matches
// none of the element codes tested by the callers.
int32_t elementCode(const double* stream, int32_t length)
{
    if (length < 1) return 0;
    int32_t code = 0;
    std::memcpy(&code, stream, 4);
    return code;
}

}  // namespace

// Takes pixels with the top row first and a stride counted in pixels, and hands them on either as
// a one-bit pattern or as a 24-bit DIB built in memory. An empty size draws nothing.
void drawPixels(Hwnd pane, int32_t x, int32_t y, const uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                bool oneBit)
{
    if (width <= 0 || height <= 0) return;
    const auto at = [&](int32_t c, int32_t r) {
        return pixels[static_cast<size_t>(r) * static_cast<size_t>(stride) + static_cast<size_t>(c)];
    };
    if (oneBit) {
        // Groups of 16 pixels, the first 8 in the low byte as the blitter reads them.
        const int32_t words = (width + 15) / 16;
        std::vector<uint16_t> pattern(static_cast<size_t>(words) * static_cast<size_t>(height), 0);
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width; ++c)
                if (at(c, r) != 0) {
                    // Pixel 0 sets 0x0080, pixel 7 sets 0x0001, pixel 8 sets 0x8000 and pixel 15
                    // sets 0x0100.
                    const int32_t bit = c % 16;
                    pattern[static_cast<size_t>(r) * static_cast<size_t>(words) + static_cast<size_t>(c / 16)] |=
                        static_cast<uint16_t>(bit < 8 ? 0x80u >> bit : 0x8000u >> (bit - 8));
                }
        myBlitPatternLE(pane, x, y, width, height, words * 16, height, pattern.data(), 0);
        return;
    }
    // DIB rows end on a 4-byte boundary: 5 pixels take 15 bytes and are padded to 16. The padding
    // stays zero from the vector's fill.
    const size_t row = static_cast<size_t>((3 * width + 3) / 4 * 4);
    std::vector<uint8_t> dib(40 + row * static_cast<size_t>(height), 0);
    // The fourth integer packs two 16-bit fields, one plane in the low half and 24 bits in the
    // high half. The positive height declares the bottom row first, which the loop below has to
    // match.
    const int32_t header[5] = {40, width, height, 1 | (24 << 16), 0};
    std::memcpy(dib.data(), header, sizeof header);
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            const uint32_t v = at(c, r);
            // Bottom row first; blue, green, red.
            uint8_t* p = dib.data() + 40 + static_cast<size_t>(height - 1 - r) * row + static_cast<size_t>(3 * c);
            p[0] = static_cast<uint8_t>(v & 0xffu);
            p[1] = static_cast<uint8_t>((v >> 8) & 0xffu);
            p[2] = static_cast<uint8_t>((v >> 16) & 0xffu);
        }
    myStretchDib(pane, x, y, width, height, 0, 0, width, height, dib.data(), 0);
}

// Drops the menu style that bnDrawItem keeps between calls. That style is read again only when
// another menu is drawn, so a changed style of the same menu shows after a call to this.
void resetPaintState() { menusState().paint.style = Style{}; }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// ---- geometry ----

KV_EXPORT void bnMenuGeometry(int32_t rectangle, int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    *x = *y = *width = *height = 0;
    // The sign of menu is a flag and not part of the number: a negative one asks for the position
    // on screen where the menu has a window.
    const int32_t c = std::abs(menu);
    if (c == 0 || menuDb() == 0) return;
    MenuDbScope scope;
    // The record holds rectangles of four words each, and rectangle is the number of the first
    // word: 1, 5 or 9. Items are looked up in the same way as menus.
    const int32_t rec = first(c, kRelGeometry);
    if (rec != 0) {
        // Screen coordinates: stored values beyond them are damage, clamped
        // so that the sums made of them cannot overflow.
        auto word = [rec](int32_t k, int32_t low) { return std::clamp(m_a4gd(rec, k), low, kMostCoordinate); };
        *x = word(rectangle, -kMostCoordinate);
        *y = word(rectangle + 1, -kMostCoordinate);
        *width = word(rectangle + 2, 0);
        *height = word(rectangle + 3, 0);
    }
    // With a positive grip code the window's present position replaces the stored one. The
    // window's size goes into locals and is dropped, so width and height remain the stored values.
    if (menu < 0 && bnGripCode(c) > 0) {
        int32_t window = 0;
        bnMenuWindowOf(c, &window);
        if (window > 0) {
            int32_t w = 0, h = 0;
            bxWindowRectScreen(window, x, y, &w, &h);
        }
    }
}

KV_EXPORT void bnMenuRectB(int32_t menu, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { bnMenuGeometry(5, menu, x, y, w, h); }
// Words 9 to 12. For a flyout item the first two are the offset of the face shown on it; for image
// faces the last two serve as pixel key and replacement value.
KV_EXPORT void bnMenuRectC(int32_t menu, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { bnMenuGeometry(9, menu, x, y, w, h); }

namespace {
// Size of a strip that shows every item of its page: cells in a row or column, plus the grip when
// the grip code is not zero. Three items in a row are 3 * kStripCellWidth + kStripGrip wide.
void gridSize(int32_t menu, int32_t* width, int32_t* height)
{
    const int32_t n = itemCount(menu);
    const int32_t grip = bnGripCode(menu) != 0 ? kStripGrip : 0;
    if (vertical(menu)) {
        *width = kStripCellWidth;
        *height = kStripCellHeight * n + grip;
    } else {
        *width = kStripCellWidth * n + grip;
        *height = kStripCellHeight;
    }
}
// Length of a strip along its items: a shortened strip (negative grip) keeps
// its stored size, the others follow the grid.
int32_t stripLength(int32_t menu, bool column)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, menu, &x, &y, &w, &h);
    // A shortened strip without a stored length along its items also falls back to the grid, as a
    // length of zero would hide its cells.
    if (bnGripCode(menu) >= 0 || (column ? h : w) <= 0) gridSize(menu, &w, &h);
    return column ? h : w;
}
}  // namespace

KV_EXPORT void bnMenuExtent(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    bnMenuGeometry(1, menu, x, y, width, height);
    const int32_t c = std::abs(menu);
    // Strips that are not shortened get their size from the number of items, so the stored size
    // counts for nothing here. The position stays as bnMenuGeometry gave it.
    if (c != 0 && menuDb() != 0 && bnKind(c) == 5 && bnGripCode(c) >= 0) gridSize(c, width, height);
}
KV_EXPORT void bnItemExtent(int32_t menu, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { bnMenuExtent(menu, x, y, w, h); }

// The sign is removed first, so the position is the stored one even while the menu has a window. A
// strip reports its full grid here, including one that is shortened at present.
KV_EXPORT void bnMenuExtentLocal(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    bnMenuGeometry(1, std::abs(menu), x, y, width, height);
    const int32_t c = std::abs(menu);
    if (c != 0 && menuDb() != 0 && bnKind(c) == 5) gridSize(c, width, height);
}

// Leaves an empty rectangle when bnMenuOfWindow answers with a negative result.
KV_EXPORT void bnWindowMenuExtent(int32_t window, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    *x = *y = *width = *height = 0;
    int32_t menu = 0;
    if (bnMenuOfWindow(window, &menu) >= 0) bnMenuExtent(menu, x, y, width, height);
}

// Like bnWindowMenuExtent, but with the stored position and the unshortened size of a strip.
KV_EXPORT void bnWindowNaturalRect(int32_t window, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    *x = *y = *width = *height = 0;
    int32_t menu = 0;
    if (bnMenuOfWindow(window, &menu) >= 0) bnMenuExtentLocal(menu, x, y, width, height);
}

KV_EXPORT void bnItemRect(int32_t menu, int32_t item, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    *x = *y = *width = *height = 0;
    if (menu <= 0 || item <= 0) return;
    MenuDbScope scope;
    // Items of other menus carry a stored rectangle of their own. Items of a strip have theirs
    // computed from their place on the page.
    if (bnKind(menu) != 5) {
        bnMenuGeometry(1, item, x, y, width, height);
        return;
    }
    const int32_t k = itemIndex(item);
    if (k < 0) return;
    const int32_t grip = bnGripCode(menu);
    const int32_t g = grip != 0 ? kStripGrip : 0;
    // The first item (k = 0) starts right behind the grip and the third two cells further on. The
    // coordinate across the strip stays 0.
    if (vertical(menu)) *y = g + kStripCellHeight * k;
    else *x = g + kStripCellWidth * k;
    *width = kStripCellWidth;
    *height = kStripCellHeight;
    // In a shortened strip a cell that starts beyond the length less the far end gets an empty
    // size, which hides it from drawing and from hit tests. One starting exactly at that limit is
    // kept.
    if (grip < 0 && (vertical(menu) ? *y : *x) > stripLength(menu, vertical(menu)) - kStripFarEnd)
        *width = *height = 0;
}

// Answers with the item hit, 0 for none, -1 for the grip of a strip and -2 for the far end of a
// shortened one. Grip and far end are tested before the items, because they take precedence over
// cells reaching into them.
KV_EXPORT void bnItemAtPoint(int32_t menu, int32_t x, int32_t y, int32_t* item)
{
    *item = 0;
    if (menu <= 0) return;
    MenuDbScope scope;
    const int32_t grip = bnKind(menu) == 5 ? bnGripCode(menu) : 0;
    if (grip != 0) {
        // The size of the grip code tells the axis: above 2 the strip is a column and y runs along
        // it.
        const int32_t along = std::abs(grip) > 2 ? y : x;
        if (along <= kStripGrip) {
            *item = -1;
            return;
        }
        if (grip < 0) {
            if (along > stripLength(menu, std::abs(grip) > 2) - kStripFarEnd) {
                *item = -2;
                return;
            }
        }
    }
    // The page shown by the open window counts before the stored current page, since that is the
    // one the pointer is over.
    int32_t index = entryOf(menu);
    int32_t page = index > 0 ? bnMenuWindowEntry(index)->page : 0;
    if (page == 0) bnGetCurrentPage(menu, &page);
    for (int32_t it : all(page, kRelItems)) {
        int32_t ix = 0, iy = 0, iw = 0, ih = 0;
        bnItemRect(menu, it, &ix, &iy, &iw, &ih);
        // The first empty rectangle ends the search. In a shortened strip the cells after it lie
        // beyond the limit too.
        if (iw == 0 || ih == 0) return;
        // Both edges belong to the item, so on a border shared by two cells the one listed first
        // wins.
        if (x >= ix && x <= ix + iw && y >= iy && y <= iy + ih) {
            *item = it;
            return;
        }
    }
}

// ---- styles and faces ----

KV_EXPORT void bnItemFace(int32_t record, int32_t state, int32_t* face)
{
    MenuDbScope scope;
    // States 1 and -2 use the on face, the others the off face. A negative state returns the face
    // number negated, which bnddpr takes as the sign to draw the changed look.
    const bool on = state == 1 || state == -2;
    *face = first(record, on ? kRelOnFace : kRelOffFace);
    if (state < 0) *face = -*face;
}

// Kind -1 means that the record has no style of its own, which lets bnDrawItem fall back to the
// menu's. Bevel values are passed on for kinds 1 and 3 and are zero otherwise.
KV_EXPORT void bnItemFrameStyle(int32_t record, int32_t* kind, int32_t* bevel1, int32_t* bevel2)
{
    MenuDbScope scope;
    int32_t w[7];
    *kind = -1;
    *bevel1 = *bevel2 = 0;
    if (!readStyle(record, w)) return;
    *kind = w[0];
    if (w[0] == 1 || w[0] == 3) {
        *bevel1 = w[5];
        *bevel2 = w[6];
    }
}

KV_EXPORT void bnItemColours(int32_t record, int32_t* offBack, int32_t* offText, int32_t* onBack, int32_t* onText)
{
    MenuDbScope scope;
    int32_t w[7];
    *offBack = *offText = *onBack = *onText = -1;
    // A negative first colour voids the whole set, and all four results stay -1. The record stores
    // both backgrounds before both texts, while the results pair background and text per state.
    if (!readStyle(record, w) || w[1] < 0) return;
    *offBack = w[1];
    *onBack = w[2];
    *offText = w[3];
    *onText = w[4];
}

// ---- pixel helpers ----

KV_EXPORT void bnBrightenDib(void* element, int32_t amount)
{
    // Works in place on a picture element: an 8-byte header word, then the DIB. Other elements and
    // damaged DIBs are left as they are.
    auto* bytes = static_cast<uint8_t*>(element);
    int32_t code = 0;
    std::memcpy(&code, bytes, 4);
    if (code != 110) return;
    uint8_t* dib = bytes + 8;
    DibShape d;
    if (!dibShape(dib, elementBytes(bytes), &d)) return;
    const int32_t a = amount & 0xff;
    // Sums stop at 255 instead of wrapping round, so 200 + 150 gives 255. The low byte of amount
    // is what counts.
    auto up = [a](uint8_t& v) { v = static_cast<uint8_t>(std::min(255, v + a)); };
    uint8_t* data = dib + d.table;
    if (d.bits == 24 || d.bits == 32) {
        const int32_t bpp = d.bits / 8;
        const int32_t row = (bpp * d.width + 3) / 4 * 4;
        // Three colour bytes per pixel are raised. The fourth byte of a 32-bit pixel is left
        // alone.
        for (int32_t r = 0; r < d.height; ++r)
            for (int32_t c = 0; c < d.width; ++c)
                for (int32_t k = 0; k < 3; ++k) up(data[static_cast<size_t>(r) * row + static_cast<size_t>(c) * bpp + k]);
        return;
    }
    // Up to 8 bits the pixels are table indexes, so raising the table brightens the whole picture.
    // The table lies directly before the pixels, hence the step back from data.
    uint8_t* table = data - 4 * myDibColourEntries(d.bits);
    for (int32_t e = 0; e < myDibColourEntries(d.bits); ++e)
        for (int32_t k = 0; k < 3; ++k) up(table[static_cast<size_t>(e) * 4 + k]);
}
KV_EXPORT void bnLightenBitmap(void* element, int32_t amount) { bnBrightenDib(element, amount); }

// Place holds x, y, width and height counted from 1, so x and y must be at least 1. What sticks
// out on the right or at the bottom is cut off. With tw = 10, x = 3 and y = 2 the first source
// pixel goes to index 12.
KV_EXPORT void bnStampPixels(uint8_t* target, int32_t tw, int32_t th, const int32_t* place, const uint8_t* source,
                             int32_t from, int32_t to)
{
    const int32_t x = place[0], y = place[1], w = place[2], h = place[3];
    if (x > tw || y > th) return;
    for (int32_t i = 1; i <= h && y + i - 1 <= th; ++i)
        for (int32_t j = 1; j <= w && x + j - 1 <= tw; ++j)
            if (source[(i - 1) * w + j - 1] == static_cast<uint8_t>(from))
                target[(y + i - 2) * tw + x + j - 2] = static_cast<uint8_t>(to);
}
KV_EXPORT void bnStampImage(uint8_t* t, int32_t tw, int32_t th, const int32_t* place, const uint8_t* s, int32_t f, int32_t c)
{
    bnStampPixels(t, tw, th, place, s, f, c);
}

// ---- drawing ----

KV_EXPORT int32_t bnddpr(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colourMode,
                         const int32_t* colours, int32_t face, int32_t flyout)
{
    if (face == 0) return 0;
    MenuDbScope scope;
    kv::WorkLevel level("bnddpr");
    double* stream = nullptr;
    if (m_adgwbd(kFaceWords, &stream) != 0) return kv::fail(6);
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t st = a7ReadFigure(std::abs(face), stream, kFaceWords, &length, &cursor);
    azerr = saved;
    int32_t head[2] = {};
    // The header stays zero when the face cannot be read. No branch below matches then, and
    // nothing is drawn and no error reported.
    if (st == 0 && length > 0) std::memcpy(head, stream, sizeof head);
    const Hwnd pane = paneOf(window);
    if (head[0] == 43) {
        if (length < 2) return kv::fail(1);
        int32_t words[2];
        std::memcpy(words, stream + 1, sizeof words);
        const int32_t font = words[0] == 0 ? 1 : words[0];
        // The stored text length is held to the bytes that follow the two leading words: a stream
        // of 5 words has room for 24.
        const int32_t n = std::clamp(words[1], 0, (length - 2) * 8);
        const char* text = reinterpret_cast<const char*>(stream + 2);
        kvui::HFONT handle{};
        bxFontHandle(font, &handle);
        // Centres a line taken as 12 pixels high: a cell of height 30 starts the text 9 pixels
        // down. A cell lower than 12 starts it at the top.
        const int32_t ty = y + std::max(0, (height - 12) / 2);
        // In mode 1 the two colours are packed values with red in the low byte; otherwise they are
        // palette indexes. The first is the background and the second the text.
        if (colourMode == 1) {
            const int32_t rgb[3] = {colours[1] & 0xff, (colours[1] >> 8) & 0xff, (colours[1] >> 16) & 0xff};
            const int32_t back[3] = {colours[0] & 0xff, (colours[0] >> 8) & 0xff, (colours[0] >> 16) & 0xff};
            myFillRectRgb(pane, x, y, width, height, back);
            ajwDrawTextRgb(pane, x + 4, ty, text, n, rgb, handle);
        } else {
            myFillRectPalette(pane, x, y, width, height, colours[0]);
            // A negative face draws the text twice, first one pixel right and down, then in its
            // proper place over it. The order matters, as the second text must cover the first.
            if (face < 0) {
                ajwDrawTextPalette(pane, x + 5, ty + 1, text, n, 2, handle);
                ajwDrawTextPalette(pane, x + 4, ty, text, n, 4, handle);
            } else {
                ajwDrawTextPalette(pane, x + 4, ty, text, n, colours[1], handle);
            }
        }
        return 0;
    }
    if (head[0] == 135) {
        Image image;
        if (!readImage(stream, length, &image)) return 0;
        const int32_t off = flyout > 0 ? first(flyout, kRelOffFace) : 0;
        double* other = nullptr;
        Image frame;
        if (off != 0 && m_adgwbd(kFaceWords, &other) == 0) {
            const int32_t n = readFace(off, other);
            // The two are merged only if the flyout item's own face is an image as well. Otherwise
            // the face shown is drawn alone.
            if (elementCode(other, n) == 135 && readImage(other, n, &frame)) {
                int32_t ox = 0, oy = 0, key = 0, value = 0;
                // Width and height of rectangle C are used here as pixel key and value, not as a
                // size.
                bnMenuRectC(flyout, &ox, &oy, &key, &value);
                stampImage(&frame, image, ox, oy, static_cast<uint32_t>(key), static_cast<uint32_t>(value));
                // The flyout item's image, now carrying the stamped pixels, takes the place of the
                // shown face for drawing.
                image = std::move(frame);
            }
        }
        drawImage(pane, x, y, image);
        return 0;
    }
    if (head[0] == 110) {
        auto* element = reinterpret_cast<uint8_t*>(stream);
        DibShape d;
        if (head[1] < 1 || head[1] >= length || !dibShape(element + 8, elementBytes(element), &d)) return kv::fail(1);
        // This changes the copy in the work buffer; the stored face keeps its colours.
        if (face < 0) bnBrightenDib(element, 150);
        // A flyout item's own bitmap is drawn first; the face shown goes on
        // it at the offset of the flyout item's rectangle C.
        int32_t cornerX = x, cornerY = y, roomW = width, roomH = height;
        bool under = false;
        const int32_t off = flyout > 0 ? first(flyout, kRelOffFace) : 0;
        double* other = nullptr;
        if (off != 0 && m_adgwbd(kFaceWords, &other) == 0) {
            const int32_t n = readFace(off, other);
            auto* back = reinterpret_cast<uint8_t*>(other);
            DibShape b;
            int32_t bh[2] = {};
            if (n > 0) std::memcpy(bh, other, sizeof bh);
            if (bh[0] == 110 && bh[1] >= 1 && bh[1] < n && dibShape(back + 8, elementBytes(back), &b)) {
                if (face < 0) bnBrightenDib(back, 150);
                // A bitmap larger than the cell is cut to its middle: 32 pixels in a cell of 24
                // start at source column 4. A smaller one is centred, and the corner and room set
                // here then bound the face laid over it.
                const int32_t bw = std::min(b.width, width), bhh = std::min(b.height, height);
                cornerX = x + (width - bw) / 2;
                cornerY = y + (height - bhh) / 2;
                roomW = bw;
                roomH = bhh;
                ajwDrawDib(pane, cornerX, cornerY, (b.width - bw) / 2, (b.height - bhh) / 2, back + 8, 0);
                under = true;
            }
        }
        if (flyout > 0) {
            int32_t ox = 0, oy = 0, unusedW = 0, unusedH = 0;
            bnMenuRectC(flyout, &ox, &oy, &unusedW, &unusedH);
            // Cut to the room left after the offset. A face that lies wholly outside gives a size
            // of zero or less and is not drawn.
            const int32_t dw = std::min(d.width, roomW - ox), dh = std::min(d.height, roomH - oy);
            if (dw > 0 && dh > 0) ajwDrawDibPart(pane, cornerX + ox, cornerY + oy, 0, 0, dw, dh, element + 8, under ? 1 : 0);
            return 0;
        }
        const int32_t w = d.width, h = d.height;
        const int32_t dw = std::min(w, width), dh = std::min(h, height);
        // Centres the smaller and crops the larger: a width of 20 in 32 starts 6 pixels in, a
        // width of 40 in 32 starts at source column 4.
        ajwDrawDib(pane, x + (width - dw) / 2, y + (height - dh) / 2, (w - dw) / 2, (h - dh) / 2, element + 8, 0);
        return 0;
    }
    return 0;
}

// Type 0 paints and registers the tip, 1 fills the background first, 2 repaints without a fill,
// and 3 and 4 fill and draw as on or off whatever the stored state. An item that is not on view
// returns 0, which is no error.
KV_EXPORT int32_t bnDrawItem(int32_t type, int32_t menu, int32_t item)
{
    if (menu <= 0 || item <= 0 || menuDb() == 0) return 0;
    MenuDbScope scope;
    const int32_t kind = bnKind(menu);
    // Menus with a negative kind have no pane of their own here and go to the nativeItem service,
    // if one is set.
    if (kind < 0) return bnMenusServices().nativeItem ? bnMenusServices().nativeItem(menu, item, type) : 0;
    const int32_t index = entryOf(menu);
    if (index == 0) return 0;
    const MenuWindowEntry& e = *bnMenuWindowEntry(index);
    if (e.window == 0 || pageOf(item) != e.page) return 0;
    // The menu's own style is kept between calls, so that painting a page of items reads it once.
    if (menusState().paint.style.menu != menu) {
        menusState().paint.style = Style{};
        menusState().paint.style.menu = menu;
        bnItemFrameStyle(menu, &menusState().paint.style.frame, &menusState().paint.style.bevel1, &menusState().paint.style.bevel2);
        bnItemColours(menu, &menusState().paint.style.colours[0], &menusState().paint.style.colours[1], &menusState().paint.style.colours[2], &menusState().paint.style.colours[3]);
    }
    // Flyout: the face of the item on in the submenu.
    int32_t shown = item, flyout = 0;
    // An item that opens a submenu shows the face of the item on in there, and so on downwards.
    // The limit of 20 ends the walk when menus open each other in a ring.
    for (int depth = 0; depth < 20; ++depth) {
        const int32_t sub = first(shown, kRelSubmenu);
        if (sub == 0) break;
        int32_t on[1] = {}, count = 0, cursor = 0;
        bnReadOnList(sub, on, 1, &count, &cursor);
        // With nothing on in the submenu, the first item of its current page is switched on and
        // shown. Painting can therefore write to the database, including the choice of a current
        // page.
        if (count == 0) {
            int32_t page = 0;
            bnGetCurrentPage(sub, &page);
            if (page == 0 && bnSetCurrentPage(sub, 0) == 0) bnGetCurrentPage(sub, &page);
            on[0] = first(page, kRelItems);
            if (on[0] == 0) break;
            bnsuat(sub, on[0]);
        }
        // Always the item at the top of the chain and not a step in between, since its bitmap and
        // offset apply to the face finally shown.
        flyout = item;
        shown = on[0];
    }
    int32_t frame = -1, b1 = 0, b2 = 0;
    bnItemFrameStyle(shown, &frame, &b1, &b2);
    // An item without a style of its own takes the menu's frame, but only for frames 1 and 4.
    if (frame == -1 && (menusState().paint.style.frame == 1 || menusState().paint.style.frame == 4)) {
        frame = menusState().paint.style.frame;
        b1 = menusState().paint.style.bevel1;
        b2 = menusState().paint.style.bevel2;
    }
    int32_t state = m_a4gci1(item);
    // Types 3 and 4 override the state for this drawing; the item's record is not changed.
    if (type == 3) state = 1;
    if (type == 4) state = 0;
    int32_t c[4];
    bnItemColours(shown, &c[0], &c[1], &c[2], &c[3]);
    // The four colours are inherited together or not at all, so an item's own set is not mixed
    // with the menu's.
    if (c[0] < 0) std::copy(menusState().paint.style.colours, menusState().paint.style.colours + 4, c);
    // The on colours are used with frame 1. With the other frames an item that is on keeps its off
    // colours and is told apart by its face or frame.
    const bool onPair = state == 1 && frame == 1;
    int32_t colours[2] = {onPair ? c[2] : c[0], onPair ? c[3] : c[1]};
    if (colours[0] < 0) colours[0] = 0;
    if (colours[1] < 0) colours[1] = 1;
    const int32_t mode = frame == 3 || frame == 4 ? 1 : 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnItemRect(menu, item, &x, &y, &w, &h);
    if (w == 0 || h == 0) return kv::fail(-1);
    const Hwnd pane = paneOf(e.window);
    int32_t face = 0;
    bnItemFace(shown, state, &face);
    int32_t r = 0;
    if (face != 0) {
        // Types 0 and 2 do not clear the cell before a face is drawn on it.
        if (type != 0 && type != 2) {
            if (mode == 1) {
                const int32_t rgb[3] = {colours[0] & 0xff, (colours[0] >> 8) & 0xff, (colours[0] >> 16) & 0xff};
                myFillRectRgb(pane, x, y, w, h, rgb);
            } else {
                myFillRectPalette(pane, x, y, w, h, colours[0]);
            }
        }
        r = bnddpr(e.window, x, y, w, h, mode, colours, face, flyout);
    } else {
        // Without a face for this state the opposite one is used, keeping the sign: 1 takes the
        // face of 0, -2 that of -1, and the other way round.
        bnItemFace(shown, state == 1 ? 0 : state == -2 ? -1 : state == 0 ? 1 : -2, &face);
        r = bnddpr(e.window, x, y, w, h, mode, colours, face, flyout);
        // Inverting marks that the borrowed face stands for the other state. Frame 4 and the
        // negative states go without it.
        if (state >= 0 && frame != 4 && face != 0) ajwInvertRect(pane, x, y, w, h);
    }
    // Drawn after the face and the inversion, so the frame is neither covered nor inverted.
    const bool sunken = state == 1 || state == -2;
    if (frame == 1 || frame == 3) {
        if (sunken) ajwDrawBevelSwapped(pane, x, y, w, h, b1, b2, 1);
        else ajwDrawBevel(pane, x, y, w, h, b1, b2, 1);
    } else if (frame == 4) {
        if (sunken) ajwDrawFrameSunken(pane, x, y, w, h);
        else ajwDrawFrameRaised(pane, x, y, w, h);
    }
    if (type == 0) {
        // Room for 100 bytes and the closing zero. A tip that is missing, empty or longer makes
        // the item's name, cut to 99 bytes, the tip instead.
        char tip[101];
        int32_t n = 0;
        if (bnReadItemTip(shown, tip, 100, &n) != 0 || n <= 0) {
            const std::string name = nameOf(shown).substr(0, 99);
            std::memcpy(tip, name.data(), name.size());
            n = static_cast<int32_t>(name.size());
        }
        tip[n] = 0;
        myAddTipRect(pane, item, x, y, x + w, y + h, tip);
    }
    return r;
}

KV_EXPORT int32_t bnPaintItem(int32_t menu, int32_t item) { return bnDrawItem(0, menu, item); }
KV_EXPORT int32_t bnPaintItemState(int32_t menu, int32_t item) { return bnDrawItem(1, menu, item); }

// Each twin is drawn in its own menu, and those not on view are passed over inside bnDrawItem. The
// last non-zero status is returned, and a failure does not stop the rest.
KV_EXPORT int32_t bnRepaintItemTwins(int32_t menu, int32_t item)
{
    MenuDbScope scope;
    int32_t r = bnDrawItem(2, menu, item);
    for (int32_t t : twinsOf(item)) {
        const int32_t s = bnDrawItem(2, menuOfItem(t), t);
        if (s != 0) r = s;
    }
    return r;
}

}  // extern "C"
