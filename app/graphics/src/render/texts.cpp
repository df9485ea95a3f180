// Texts and bitmaps: current texts as geometry of the text builder with
// their boxes, old texts as screen bitmaps made with the window layer's GDI,
// memo pictures drawn with glBitmap, and the picture stretch other
// subsystems use to resize images.
//
// Invariants
//  - A picture is checked before any of it is read: its header inside the
//    data, a bit count of 1, 4, 8, 16, 24 or 32, width and height of 1 to
//    16384 pixels, its palette and rows inside the buffer. Anything else is
//    status 4 and nothing is read beyond the data.
//  - The stored picture of a memo is never changed: its rows are inverted in
//    a copy.
//  - The engine mode, option 34, TextBoxOutput, DirectPlay and NestState are
//    given back as found.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/linehooks.h"
#include "attributes/api.h"
#include "hlwad/heap.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "render/renderer.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

// Counted in doubles, not bytes, like the other two rooms: 250000 stands for 2,000,000 bytes of
// work buffer.
constexpr int32_t kTextRoom = 250000;
constexpr int32_t kBoxRoom = 10000;
constexpr int32_t kPictureRoom = 50000;
// Keeps byte counts within int32_t: the largest picture accepted, 16384 x 16384 at 32 bits, has
// 65536 x 16384 = 1,073,741,824 bytes of rows.
constexpr int32_t kMaxPixels = 16384;
constexpr int32_t kPictureFailed = 4;

// ---- pictures ----

struct DibLayout {
    // Where the parts of a packed DIB lie. A 100 x 50 picture of 1 bit with the plain header has
    // 40 bytes of header, 8 of palette and 50 rows of 16 bytes, so the rows start at byte 48 and
    // the total is 848.
    int32_t width = 0, height = 0, bits = 0;
    int64_t header = 40;  // bytes, as the header states: the palette follows it
    int64_t palette = 0;  // bytes
    int64_t rowBytes = 0, imageBytes = 0;
    int64_t total() const { return header + palette + imageBytes; }
    int64_t bitsAt() const { return header + palette; }
};

// The header sizes of packed DIBs: the plain header and its longer forms,
// whose colour masks, colour space and profile fields lie before the palette.
bool knownHeaderSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

int32_t paletteEntries(int32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// The layout of a packed DIB of `bytes` bytes; false when it is not one we
// read or when its header, palette and rows do not all lie inside the bytes.
bool readDib(const void* dib, int64_t bytes, DibLayout* d) {
    if (!dib || bytes < 40) return false;
    kvui::BITMAPINFOHEADER h;
    // Copied out, so the reads below do not depend on how the caller's bytes are aligned.
    std::memcpy(&h, dib, 40);
    // Compression 0 is plain uncompressed rows, the one form whose size follows from width, height
    // and depth.
    if (!knownHeaderSize(h.biSize) || h.biCompression != 0) return false;
    d->header = h.biSize;
    d->width = h.biWidth;
    d->height = h.biHeight;
    d->bits = h.biBitCount;
    // A negative height, which marks rows stored top down, is refused here too, so the pixel code
    // may take rows as bottom up.
    if (d->width < 1 || d->height < 1 || d->width > kMaxPixels || d->height > kMaxPixels) return false;
    if (d->bits != 1 && d->bits != 4 && d->bits != 8 && d->bits != 16 && d->bits != 24 && d->bits != 32)
        return false;
    d->palette = 4 * paletteEntries(d->bits);
    d->rowBytes = kvui::DibRowBytes(d->width, d->bits);
    d->imageBytes = d->rowBytes * d->height;
    // Spare bytes at the end are accepted: a memo gives its picture length in whole 8-byte words,
    // which can exceed the picture itself.
    return d->total() <= bytes;
}

bool sizeOk(int32_t w, int32_t h) { return w >= 1 && h >= 1 && w <= kMaxPixels && h <= kMaxPixels; }

// Mode numbers outside 1 to 3 fall to HALFTONE. ajdmjn passes 2, which drops surplus rows and
// columns without blending them.
int stretchMode(int32_t mode) {
    switch (mode) {
    case 1: return kvui::BLACKONWHITE;
    case 2: return kvui::COLORONCOLOR;
    case 3: return kvui::WHITEONBLACK;
    default: return kvui::HALFTONE;
    }
}

// ---- colours ----

// The colour record that gives the current colour back after a change.
void savedColour(int32_t record[6]) {
    // The record is six 32-bit cells, a header word and two more words. Cell 2 tells how the rest
    // is read: 1 means a colour number in cell 3, 0 means three floats in cells 3 to 5.
    const GlAttrState& d = D();
    const AjRenderer& r = R();
    record[0] = 74, record[1] = 2;
    if (d.colourList != 0) {
        // A colour list is in force, so the colour is saved by number: the current number if it is
        // not negative, else the foreground number when the list is the foreground's, else 0.
        record[2] = 1;
        record[3] = r.CurrentColourNo >= 0                   ? r.CurrentColourNo
                    : d.colourList == stateList(kForeground) ? kv::materials::api().bcForegroundColourNo()
                                                             : 0;
        record[4] = record[5] = 0;
        return;
    }
    record[2] = 0;
    std::memcpy(&record[3], d.colour, 3 * sizeof(float));
}

void colourNumberZero() {
    const int32_t zero[6] = {74, 2, 1, 0, 0, 0};
    ajSetMaterialColour(zero);
}

// The first byte of word 2 holds the flags of the text; a record too short to have that word
// counts as having none. Callers test 0x20 (colour number zero is involved) and 0x04 (a box is
// wanted).
int32_t textKind(const void* record) {
    const Word head = word(record, 0);
    if (head.hi() < 2) return 0;
    return *static_cast<const unsigned char*>(wordAt(record, 2));
}

}  // namespace

extern "C" {

// Runs the text builder over the record with the drawing options set for the length of the call;
// the scope objects undo their changes on every return, including the early one when no buffer is
// available.
KV_EXPORT int32_t ajdsmvj(const void* record) {
    AjRenderer& r = R();
    if (!record) return 0;
    kv::WorkLevel level("ajdsmvj");
    OptionScope mode(0, 1);
    double* buffer = nullptr;
    if (m_adgwbd(kTextRoom, &buffer) != 0) return kv::fail(10);
    OptionScope option34(34, 0);
    WordScope<int32_t> boxes(r.TextBoxOutput, 0);
    WordScope<int32_t> direct(r.DirectPlay, 1);
    const bool boxColour = (textKind(record) & 0x20) != 0;
    int32_t saved[6];
    // The current colour has to be recorded before colourNumberZero replaces it, since it is read
    // from the live state.
    if (boxColour) {
        savedColour(saved);
        colourNumberZero();
    }
    int32_t words = 0;
    const int32_t status = generate(Gen().agmojn, record, buffer, kTextRoom, &words);
    // The colour is put back before the status is looked at, so a text that fails does not leave
    // colour number zero behind. An error already in azerr takes precedence over the builder's own
    // status.
    if (boxColour) ajSetMaterialColour(saved);
    return status ? (azerr ? azerr : kv::fail(status)) : 0;
}

KV_EXPORT int32_t ajdsmvjEntry(const void* record) { return ajdsmvj(record); }

KV_EXPORT int32_t ajdTextBox(const void* record) {
    AjRenderer& r = R();
    if (!record) return 0;
    OptionScope mode(0, 1);
    const int32_t kind = textKind(record);
    if (!(kind & 0x04) || r.Window.rendererSwitch == 0) return 0;
    std::vector<double> box(kBoxRoom);
    int32_t words = 0;
    if (const int32_t status = kv::graphics::lineDrawHooks().agmojnH(record, box.data(), kBoxRoom, &words))
        return azerr ? azerr : kv::fail(status);
    // The reported length is held to the buffer's size, so ajdcrt is never told to read past the
    // box records.
    words = std::clamp(words, 0, kBoxRoom);
    if (words == 0) return 0;
    int32_t saved[6];
    savedColour(saved);
    glDisable(GL_LIGHTING);
    int32_t flags = 0;
    // Flag 0x20 decides which of the two gets the current colour. With it, the box is drawn in the
    // current colour and number zero is set afterwards; without it, the box is drawn in number
    // zero and the current colour is put back.
    if (kind & 0x20) {
        {
            WordScope<int32_t> pass(r.WrapperPass, 2);
            ajdcrt(box.data(), words, &flags);
        }
        // The inner block has ended, so the scope has already restored the earlier value; this
        // later assignment is the one that lasts.
        r.WrapperPass = 0;
        colourNumberZero();  // the text that follows is drawn in it
    } else {
        colourNumberZero();
        {
            WordScope<int32_t> pass(r.WrapperPass, 1);
            WordScope<int32_t> nest(r.NestState, 0);
            ajdcrt(box.data(), words, &flags);
        }
        r.WrapperPass = 0;
        ajSetMaterialColour(saved);
    }
    return 0;
}

KV_EXPORT void ajdTextBitmap(const void* record) {
    if (!record) return;
    const Word head = word(record, 0);
    const bool twoD = head.lo() > 10000;
    const int32_t count = head.hi();
    // Word positions in the record, where word 0 is the head and its count leaves the head out.
    // The last readable word is therefore word count, and the length word exists when count is at
    // least lengthAt.
    const int32_t alignAt = twoD ? 8 : 11, lengthAt = twoD ? 10 : 13, textAt = twoD ? 11 : 14;
    if (count < lengthAt) return;
    int32_t align = word(record, alignAt).lo();
    const int32_t bytes = word(record, lengthAt).lo();
    // The text must fit in the words from textAt to the end: a 3D record with count 15 has (15 + 1
    // - 14) x 8 = 16 bytes for it.
    if (bytes <= 0 || int64_t{bytes} > (int64_t{count} + 1 - textAt) * 8) return;
    if (align < 1 || align > 9) align = 1;
    const char* text = static_cast<const char*>(wordAt(record, textAt));
    const double* p = static_cast<const double*>(wordAt(record, 1));
    if (twoD) {
        // glBitmap draws at the current raster position and in the colour latched with it, so this
        // must come first. If the point is clipped away, the position is invalid and nothing is
        // drawn.
        glRasterPos2d(p[0], p[1]);
    } else {
        glRasterPos3d(p[0], p[1], p[2]);
    }
    kvui::HDC dc = kvui::CreateCompatibleDC(nullptr);
    if (!dc) return;
    kvui::SIZE size{};
    // Measured in the same DC, and so with the same font, that TextOutA uses below; the bitmap
    // then fits the text.
    kvui::GetTextExtentPoint32A(dc, text, bytes, &size);
    const int32_t w = size.cx, h = size.cy;
    if (!sizeOk(w, h)) {
        kvui::DeleteDC(dc);
        return;
    }
    // Rows of 1 bit per pixel are padded to 4 bytes: a width of 100 needs 13 bytes and takes 16.
    const int32_t image = ((w + 7) / 8 + 3) / 4 * 4 * h;
    char* block = nullptr;
    // 48 bytes are 40 of header and 8 for the two palette entries that GetDIBits fills in; the
    // rows follow them.
    if (m_adallocc(image + 48, &block) != 0 || !block) {
        kvui::DeleteDC(dc);
        return;
    }
    std::memset(block, 0, static_cast<size_t>(image) + 48);
    auto* info = reinterpret_cast<kvui::BITMAPINFO*>(block);
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 1;
    info->bmiHeader.biCompression = 0;
    info->bmiHeader.biSizeImage = static_cast<uint32_t>(image);
    kvui::HDC glDc = kvui::wglGetCurrentDC();
    kvui::HBITMAP bitmap = kvui::CreateCompatibleBitmap(glDc ? glDc : dc, w, h);
    kvui::HGDIOBJ old = bitmap ? kvui::SelectObject(dc, bitmap) : nullptr;
    if (bitmap) {
        const kvui::RECT all{0, 0, w, h};
        kvui::FillRect(dc, &all, static_cast<kvui::HBRUSH>(kvui::GetStockObject(kvui::WHITE_BRUSH)));
        kvui::TextOutA(dc, 0, 0, text, bytes);
        kvui::GetDIBits(dc, bitmap, 0, static_cast<unsigned>(h), block + 48, info, kvui::DIB_RGB_COLORS);
        unsigned char* bits = reinterpret_cast<unsigned char*>(block + 48);
        // The text is black on white, so its pixels arrive as 0 bits, while glBitmap paints the 1
        // bits. Padding bits are flipped as well, but glBitmap skips them.
        for (int32_t k = 0; k < image; ++k) bits[k] = static_cast<unsigned char>(~bits[k]);
        // Alignment runs down each column of a 3 x 3 grid. 1 gives column 0, row 0 and origin (0,
        // h), the top left corner on the raster position; 5 gives (w/2, h/2), the centre; 9 gives
        // (w, 0), the bottom right.
        const int32_t column = (align - 1) / 3, row = (align - 1) % 3;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBitmap(w, h, static_cast<GLfloat>(w * column * 0.5), static_cast<GLfloat>(h * (1 - row * 0.5)), 0, 0,
                 bits);
        // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back
        // first.
        kvui::SelectObject(dc, old);
        kvui::DeleteObject(bitmap);
    }
    kvui::DeleteDC(dc);
    m_adfree(block);
}

// Resizes the picture inside its own buffer. Returns 0 when done, 1 when the buffer is too small
// for the result, and 4 when the input is refused or GDI gives no DC or bitmap. After 1 the header
// already states the new size while the rows are still the old ones, so the buffer must not be
// used as a picture.
KV_EXPORT int32_t ajStretchDib(int32_t mode, int32_t width, int32_t height, void* dib, int32_t bufferBytes,
                               int32_t* newBytes) {
    if (newBytes) *newBytes = 0;
    DibLayout d;
    if (!sizeOk(width, height) || !readDib(dib, bufferBytes, &d)) return kPictureFailed;
    kvui::HDC windowDc = nullptr;
    myFirstWindowDc(&windowDc);
    kvui::HDC dc = kvui::CreateCompatibleDC(windowDc);
    if (!dc) return kPictureFailed;
    int32_t clear = 0;
    // Fetched before the stretch because GetDIBits overwrites the source pixels, and the marking
    // step at the end needs the value.
    const bool keepClear = d.bits == 32 && kv::materials::api().bcDibFirstClearPixel(dib, bufferBytes, &clear) == 0;
    kvui::HBITMAP bitmap = kvui::CreateCompatibleBitmap(windowDc ? windowDc : dc, width, height);
    if (!bitmap) {
        kvui::DeleteDC(dc);
        return kPictureFailed;
    }
    kvui::HGDIOBJ old = kvui::SelectObject(dc, bitmap);
    kvui::SetStretchBltMode(dc, stretchMode(mode));
    auto* info = static_cast<kvui::BITMAPINFO*>(dib);
    const unsigned char* bits = static_cast<const unsigned char*>(dib) + d.bitsAt();
    kvui::StretchDIBits(dc, 0, 0, width, height, 0, 0, d.width, d.height, bits, info, kvui::DIB_RGB_COLORS,
                        kvui::SRCCOPY);
    // Only now may the header change: StretchDIBits above read the source size and depth through
    // it, and GetDIBits below takes the wanted size from it.
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    const int64_t image = int64_t{kvui::DibRowBytes(width, d.bits)} * height;
    info->bmiHeader.biSizeImage = static_cast<uint32_t>(image);
    const int64_t needed = d.bitsAt() + image;
    int32_t result = 0;
    // Growing an 8-bit picture from 100 x 100 to 200 x 200 needs 40 + 1024 + 40000 = 41064 bytes;
    // a buffer that just held the original has 11064 and gives 1.
    if (needed > bufferBytes) {
        result = 1;
    } else {
        kvui::GetDIBits(dc, bitmap, 0, static_cast<unsigned>(height), static_cast<unsigned char*>(dib) + d.bitsAt(),
                        info, kvui::DIB_RGB_COLORS);
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = height;
        info->bmiHeader.biBitCount = static_cast<uint16_t>(d.bits);
        info->bmiHeader.biSizeImage = static_cast<uint32_t>(image);
        if (keepClear) kv::materials::api().bcDibMarkTransparent(dib, static_cast<int32_t>(needed), clear, 5);
        if (newBytes) *newBytes = static_cast<int32_t>(needed);
    }
    kvui::SelectObject(dc, old);
    kvui::DeleteObject(bitmap);
    kvui::DeleteDC(dc);
    return result;
}

// Draws a memo's picture at its frame: sets the raster position, finds the picture, fits it to the
// memo's box in pixels, and hands an inverted copy to glBitmap.
KV_EXPORT int32_t ajdmjn(const void* record) {
    const AjRenderer& r = R();
    if (!record) return 0;
    const Word head = word(record, 0);
    const bool twoD = head.lo() > 10000;
    const int32_t count = head.hi();
    const int32_t frameWords = twoD ? 6 : 12;
    if (count < 1 + frameWords) return kv::fail(kPictureFailed);
    kv::WorkLevel level("ajdmjn");
    double mmx = 0, mmy = 0;
    myPixelSize(&mmx, &mmy);
    // Word 1 packs two floats, the width in its low half and the height in its upper four bytes.
    const float widthMm = word(record, 1).loFloat();
    float heightMm;
    std::memcpy(&heightMm, word(record, 1).p + 4, 4);
    const double* frame = static_cast<const double*>(wordAt(record, 2));
    double xorig = 0, yorig = 0;
    // Screen-fixed memos keep the raster position at the origin and move the picture through the
    // bitmap origin, which glBitmap subtracts: frame x 10 with a pixel size of 0.25 gives -40,
    // drawn 40 pixels to the right.
    if (r.InScreenFixed) {
        glRasterPos3d(0, 0, 0);
        xorig = -(frame[0] / mmx);
        yorig = -(frame[1] / mmy);
    } else {
        if (twoD) {
            glRasterPos3d(frame[0], frame[1], ajwGetDrawDepth());
        } else {
            glRasterPos3d(frame[0], frame[1], frame[2]);
        }
        // Outside that mode the box follows the zoom: at scale 2 a pixel of 0.25 covers 0.125, so
        // a width of 10 becomes 80 pixels.
        mmx /= r.DisplayScale;
        mmy /= r.DisplayScale;
    }
    // The picture: a bitmap record inside the memo, or an attribute's picture.
    const int32_t after = 2 + frameWords;
    const unsigned char* dib = nullptr;
    int64_t dibBytes = 0;
    if (after > count) return kv::fail(kPictureFailed);
    const Word next = word(record, after);
    if (next.lo() == 110) {
        // Five words are 40 bytes, the smallest header readDib takes; the second test keeps the
        // picture inside the memo.
        if (next.hi() < 5 || int64_t{after} + next.hi() > count) return kv::fail(kPictureFailed);
        dib = static_cast<const unsigned char*>(wordAt(record, after + 1));
        dibBytes = int64_t{next.hi()} * 8;
    } else {
        // The element and attribute item that hold the picture.
        int32_t room = kPictureRoom;
        // Status 1 is taken as too little room and retried with 50000 more words, up to 41
        // attempts; another status, or success without bytes, ends the search. The first word of
        // the area is kept for a record header, so the picture starts at area + 1.
        for (int tries = 0;; ++tries) {
            double* area = nullptr;
            if (m_adgwbd(room + 1, &area) != 0) return kv::fail(10);
            int32_t bytes = 0;
            const auto data = kv::attributes::api().ARGIDAT;
            const int32_t status = data ? data(next.lo(), next.hi(), 1, area + 1, room * 8, &bytes) : kv::fail(2);
            if (status == 0 && bytes > 0 && bytes <= room * 8) {
                const int32_t header[2] = {110, (bytes + 7) / 8};
                std::memcpy(area, header, 8);
                dib = reinterpret_cast<const unsigned char*>(area + 1);
                dibBytes = bytes;
                break;
            }
            if (status != 1 || tries >= 40) return kv::fail(kPictureFailed);
            room += kPictureRoom;
        }
    }
    DibLayout d;
    if (!readDib(dib, dibBytes, &d) || !(mmx > 0) || !(mmy > 0)) return kv::fail(kPictureFailed);
    // The box was made as pixels x the pixel size and stored as floats: the
    // quotient may fall a hair short of the whole pixels it stands for.
    constexpr double kHair = 1e-4;
    // A quotient of 99.99999 becomes 100 here instead of 99, which would force a needless stretch;
    // 99.5 still gives 99.
    const double cw = std::floor(widthMm / mmx + kHair), ch = std::floor(heightMm / mmy + kHair);
    // Written as a negated test so that a NaN fails too, before the conversion to integers.
    if (!(cw >= 1 && ch >= 1 && cw <= kMaxPixels && ch <= kMaxPixels)) return kv::fail(kPictureFailed);
    const int32_t c = static_cast<int32_t>(cw), dh = static_cast<int32_t>(ch);
    const unsigned char* picture = dib;
    if (d.width != c || d.height != dh) {
        const int64_t needed = d.bitsAt() + int64_t{kvui::DibRowBytes(c, d.bits)} * dh;
        // The copy must hold both the picture as stored and the stretched result, whichever is
        // larger.
        int64_t room = std::max(dibBytes, needed);
        for (int tries = 0; tries < 2; ++tries) {
            double* copy = nullptr;
            if (room > int64_t{azimax}) return kv::fail(kPictureFailed);
            if (m_adgwbd(static_cast<int32_t>((room + 7) / 8), &copy) != 0) return kv::fail(10);
            // Copied afresh on each try, because a stretch that ran out of room has already
            // rewritten the header of its copy.
            std::memcpy(copy, dib, static_cast<size_t>(dibBytes));
            int32_t newBytes = 0;
            const int32_t status = ajStretchDib(2, c, dh, copy, static_cast<int32_t>(room), &newBytes);
            if (status == 0) {
                picture = reinterpret_cast<const unsigned char*>(copy);
                break;
            }
            if (status != 1 || tries == 1) return kv::fail(kPictureFailed);
            // Too small: the header now gives the size the stretch needs.
            DibLayout grown;
            grown.header = d.header;
            grown.bits = d.bits;
            grown.palette = d.palette;
            grown.imageBytes = int64_t{kvui::DibRowBytes(c, d.bits)} * dh;
            room = std::max(room, grown.total());
        }
    }
    // glBitmap takes one bit per pixel, so deeper pictures end here with status 4 although readDib
    // accepts them.
    if (d.bits != 1) return kv::fail(kPictureFailed);
    const int64_t rowBytes = kvui::DibRowBytes(c, 1);
    const int64_t image = rowBytes * dh;
    unsigned char* rows = nullptr;
    double* area = nullptr;
    if (m_adgwbd(static_cast<int32_t>((image + 7) / 8), &area) != 0) return kv::fail(10);
    rows = reinterpret_cast<unsigned char*>(area);
    // Also right for a stretched picture, since stretching leaves header and palette sizes alone.
    const unsigned char* source = picture + d.bitsAt();
    for (int64_t k = 0; k < image; ++k) rows[k] = static_cast<unsigned char>(~source[k]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Adding the height puts the top edge on the frame's point: with dh 50 and yorig 0, the bottom
    // row lies 50 pixels below it.
    glBitmap(c, dh, static_cast<GLfloat>(xorig), static_cast<GLfloat>(yorig + dh), 0, 0, rows);
    return 0;
}

}  // extern "C"
