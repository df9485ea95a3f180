// Image lists, bitmap helpers, outline thumbnails and the image library.
#include "forms/images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "forms/figurehooks.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/viewproject.h"
#include "hlwa4/database.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvimage/ik.h"
#include "kvsys/memory.h"
#include "kvui/controls.h"
#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "materials/api.h"
#include "toolkit.h"
#include "window/gditext.h"
#include "state.h"

namespace {

// Header code a stream element must carry before BXIMAGELISTADD treats the words after its header
// as a packed DIB.
constexpr int32_t kBitmapElement = 110;
// Size in 8-byte words of the work buffer for one picture; lengths reported by the reader and the
// converter are checked against it before any byte is used.
constexpr int32_t kPictureWords = 64000;

// Copies bytewise because header fields are read at arbitrary byte offsets, where a cast pointer
// could be misaligned.
uint32_t u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
uint16_t u16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Zero does double duty: bxPackedDibSize adds no colour table for such depths, and expandTo24
// refuses them. The table is counted at full size, so an 8-bit DIB takes 4 * 256 = 1024 bytes for
// it.
int32_t paletteEntries(int32_t bits) {
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Holds a block of the library until it goes out of scope.
struct IkBlock {
    // Must come from the image library, since it goes back through the library's own freeMemory
    // entry. That entry is looked up on destruction, so callers check that it exists before they
    // create a block.
    void* block = nullptr;
    ~IkBlock() {
        if (block && kv::forms::formsState().ik.freeMemory()) kv::forms::formsState().ik.freeMemory()(block);
    }
};
struct OwnBlock {
    // Must come from kvsys::globalAlloc. Memory from the library belongs in an IkBlock instead.
    void* block = nullptr;
    ~OwnBlock() { kvsys::globalFree(block); }
};

// A copy of the packed DIB in a block of our own; nullptr when it is not sound.
void* copyToBlock(const void* dib, size_t available, size_t* size) {
    *size = bxPackedDibSize(dib, available);
    // size is already 0 here; when only the allocation fails, it keeps the computed size, so
    // callers test the returned pointer.
    if (*size == 0) return nullptr;
    void* block = kvsys::globalAlloc(*size);
    if (block) std::memcpy(block, dib, *size);
    return block;
}

// Expands a 1-, 4- or 8-bit DIB (header, table, pixels) to 24 bits at the
// same size into out; false for other depths or compressed pictures.
bool expandTo24(const uint8_t* dib, size_t size, std::vector<uint8_t>* out) {
    // This check comes first because it proves that the 40 header bytes read below are there and
    // that width and height are in range.
    if (bxPackedDibSize(dib, size) == 0) return false;
    const int32_t headerSize = i32(dib), width = i32(dib + 4), height = i32(dib + 8);
    const int32_t bits = u16(dib + 14);
    if (u32(dib + 16) != 0 || paletteEntries(bits) == 0) return false;
    // A negative height means rows stored top down. Only the count is needed, as rows are
    // converted in stored order and the copied header keeps the sign.
    const int32_t rows = std::abs(height);
    const size_t tableAt = static_cast<size_t>(headerSize);
    const size_t pixelsAt = tableAt + 4 * static_cast<size_t>(paletteEntries(bits));
    const size_t rowIn = static_cast<size_t>(kvui::DibRowBytes(width, bits));
    const size_t rowOut = static_cast<size_t>(kvui::DibRowBytes(width, 24));
    if (pixelsAt + rowIn * static_cast<size_t>(rows) > size) return false;
    out->assign(40 + rowOut * static_cast<size_t>(rows), 0);
    // The old header is the starting point, so width, height and resolution carry over. The fields
    // that change are patched below: header size, depth, image size, and the two colour counts at
    // offset 32, which become 0 because the result has no table.
    std::memcpy(out->data(), dib, 40);
    uint8_t* h = out->data();
    const uint32_t fortyBytes = 40, image = static_cast<uint32_t>(rowOut * static_cast<size_t>(rows));
    const uint16_t twentyFour = 24;
    std::memcpy(h, &fortyBytes, 4);
    std::memcpy(h + 14, &twentyFour, 2);
    std::memcpy(h + 20, &image, 4);
    std::memset(h + 32, 0, 8);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* in = dib + pixelsAt + rowIn * static_cast<size_t>(y);
        uint8_t* o = out->data() + 40 + rowOut * static_cast<size_t>(y);
        for (int32_t x = 0; x < width; ++x) {
            int32_t index = 0;
            // Pixels are packed from the high bits down. At 4 bits, x = 3 is the low half of
            // in[1]; at 1 bit, x = 10 is bit 5 of in[1], from 7 - 10 % 8.
            if (bits == 8) index = in[x];
            else if (bits == 4) index = (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
            else index = (in[x / 8] >> (7 - x % 8)) & 1;
            // Table entries are stored blue, green, red, reserved, and 24-bit pixels blue, green,
            // red, so the first three bytes go over in order.
            const uint8_t* quad = dib + tableAt + 4 * static_cast<size_t>(index);
            o[3 * x] = quad[0], o[3 * x + 1] = quad[1], o[3 * x + 2] = quad[2];
        }
    }
    return true;
}

// Restores the expander options on every way out of bized2.
class ExpanderOptions {
public:
    // Saves both options before changing them. bized2 creates this object ahead of its first
    // return, so the destructor covers the failing paths too.
    ExpanderOptions() {
        agGetIntOption(17, &depth_);
        agGetIntOption(7, &seven_);
        agSetIntOption(17, 1);
        agSetIntOption(7, 0);
    }
    ~ExpanderOptions() {
        agSetIntOption(17, depth_);
        agSetIntOption(7, seven_);
    }
    // A copy would write the saved values back a second time, when the first one ended.
    ExpanderOptions(const ExpanderOptions&) = delete;
    ExpanderOptions& operator=(const ExpanderOptions&) = delete;

private:
    int32_t depth_ = 0, seven_ = 0;
};

// A pixel coordinate from a scaled model distance, kept far from overflow;
// false for a distance that is not a number (a damaged point).
bool pixel(double v, int64_t* p) {
    // Tested first because clamping leaves a NaN as it is and converting one to an integer is
    // undefined. Infinities pass and end up at plus or minus 1e12.
    if (std::isnan(v)) return false;
    *p = static_cast<int64_t>(std::clamp(std::trunc(v), -1e12, 1e12));
    return true;
}

}  // namespace

// Hands out the shared object itself, so a reference taken before biLoadIKLib sees the entries
// that the load fills in.
IkLibrary& bxIkLibrary() { return kv::forms::formsState().ik; }

bool bxDibTo24(const void* dib, size_t available, std::vector<uint8_t>* out) {
    return expandTo24(static_cast<const uint8_t*>(dib), available, out);
}

namespace {
// Slot that biLoadIKLib leaves without an entry; -1 matches no slot.
int32_t emptiedSlot = -1;
// Entries another library carries out in place of the in-process ones.
void* overrides[16] = {};
}  // namespace

// Overwrites the table in place, so references to it stay valid. The overrides and the emptied
// slot live outside it and apply again at the next biLoadIKLib.
void bxUnloadIkLibrary() { kv::forms::formsState().ik = IkLibrary{}; }

bool bxIkSlotEmptied(int32_t slot) { return slot == emptiedSlot; }

// The entry is remembered for later loads and, when the table is already bound, put in place at
// once. An emptied slot stays empty, and slot numbers outside 0 to 15 are ignored.
void bxIkOverrideSlot(int32_t slot, void* entry) {
    if (slot < 0 || slot >= 16) return;
    overrides[slot] = entry;
    IkLibrary& ik = kv::forms::formsState().ik;
    if (ik.bound && slot != emptiedSlot) ik.entries[slot] = entry;
}

// The table is dropped because a bound one would still hold the entry; the next biLoadIKLib then
// skips this slot.
void bxIkEmptySlotForTests(int32_t slot) {
    emptiedSlot = slot;
    bxUnloadIkLibrary();
}

// Gives the bytes taken by header, colour table and pixels, or 0 when the header is out of range
// or the whole does not fit in available. An 8-bit picture of 10 by 2 has rows of 12 bytes, which
// makes 40 + 1024 + 24 = 1088.
size_t bxPackedDibSize(const void* dib, size_t available) {
    if (!dib || available < 40) return 0;
    const auto* d = static_cast<const uint8_t*>(dib);
    const uint32_t headerSize = u32(d);
    const int32_t width = i32(d + 4), height = i32(d + 8);
    const int32_t bits = u16(d + 14);
    // The height may be negative, for rows stored top down. It is widened before std::abs because
    // the smallest 32-bit value has no positive counterpart.
    if (headerSize < 40 || headerSize > 1024 || width <= 0 || height == 0 || width > 65536 ||
        std::abs(static_cast<int64_t>(height)) > 65536)
        return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    size_t image = u32(d + 20);
    const size_t computed =
        static_cast<size_t>(kvui::DibRowBytes(width, bits)) * static_cast<size_t>(std::abs(int64_t{height}));
    // Uncompressed pixels need at least the size computed from the dimensions, so a smaller or
    // zero size field is raised to it. For compressed pixels a nonzero field stands, as their size
    // can't be computed.
    if (u32(d + 16) == 0 || image == 0) image = std::max(image, computed);
    const size_t total = headerSize + image + 4 * static_cast<size_t>(paletteEntries(bits));
    return total <= available ? total : 0;
}

extern "C" {

// Does nothing once bound, so the entry points can call it each time. An override wins over the
// in-process entry, a slot already filled is kept, and the emptied slot stays null, which callers
// notice when they test the entry.
KV_EXPORT void biLoadIKLib(void) {
    IkLibrary& ik = kv::forms::formsState().ik;
    if (ik.bound) return;
    void* all[16] = {};
    kvimage::ik::bindAll(all);
    for (int i = 0; i < 16; ++i)
        if (!ik.entries[i] && i != emptiedSlot) ik.entries[i] = overrides[i] ? overrides[i] : all[i];
    ik.bound = true;
}

KV_EXPORT void biReleaseIKLib(void) { bxUnloadIkLibrary(); }
KV_EXPORT void biUnloadImageLibrary(void) { bxUnloadIkLibrary(); }

KV_EXPORT void bxImageListCreate(ImageListHandle* list, int32_t width, int32_t height, uint32_t flags) {
    ajwImageListCreate(list, width, height, flags);
}
KV_EXPORT void bxImageListDestroy(ImageListHandle list) { ajwImageListDestroy(list); }

// Looks the picture up by name in the window database, brings it to 24 bits and adds it to the
// list. Failures are silent: azerr is put back after each stage, and the combo box gets its item
// whether or not a picture was added.
KV_EXPORT void BXIMAGELISTADD(ImageListHandle list, Hwnd window, Hwnd combo, const char* name, int32_t nameLength,
                              int32_t index) {
    {
        kv::WorkLevel level("BXIMAGEL");  // BXIMAGELISTADD, as a level keeps 8 characters
        int32_t record = 0;
        const int32_t saved = azerr;
        // The names are the window database's, whichever database is current.
        bool found = false;
        {
            // Lives only for the lookup, so the database that was current before is current again
            // afterwards; the read below opens its own scope.
            BxWindowDbScope current;
            found = name && nameLength > 0 && bxFindPicture(name, nameLength, &record) == 0 && record != 0;
        }
        azerr = saved;
        const auto read = kv::forms::figureHooks().readFigure;
        double* stream = nullptr;
        int32_t length = 0, status = 0;
        // Work space is requested only for a picture that was found; ok then guards each use of
        // stream.
        bool ok = found && m_adgwbd(kPictureWords, &stream) == 0 && stream;
        if (ok) {
            BxWindowDbScope current;
            // Six words are the least that can hold a picture: one header word and five words for
            // the 40-byte DIB header.
            ok = read(record, stream, kPictureWords, &length, &status) == 0 && length >= 6 && length <= kPictureWords &&
                 kv::db::headerCode16(stream) == kBitmapElement;
        }
        azerr = saved;
        // The first word is the element header, so a length of 6 leaves (6 - 1) * 8 = 40 bytes for
        // the DIB.
        const size_t available = ok ? static_cast<size_t>(length - 1) * 8 : 0;
        const auto* dib = reinterpret_cast<const uint8_t*>(stream + 1);
        size_t size = ok ? bxPackedDibSize(dib, available) : 0;
        std::vector<uint8_t> converted;
        if (size > 0 && u16(dib + 14) != 24) {
            const int32_t width = i32(dib + 4), height = i32(dib + 8);
            // The converter, when present, works in place: dib still points at the right spot, but
            // the size has to be taken again from the new length. A result that isn't 24-bit is
            // dropped.
            if (const auto to24 = kv::materials::api().bcReadImage) {
                int32_t newLength = 0;
                const bool done = to24(stream, kPictureWords, &newLength, width, height) == 0 && newLength >= 6 &&
                                  newLength <= kPictureWords;
                size = done ? bxPackedDibSize(dib, static_cast<size_t>(newLength - 1) * 8) : 0;
                if (size > 0 && u16(dib + 14) != 24) size = 0;
            } else if (expandTo24(dib, size, &converted)) {
                dib = converted.data();
                size = converted.size();
            } else {
                size = 0;
            }
            azerr = saved;
        }
        if (size > 0) {
            kvui::BITMAPINFO info{};
            std::memcpy(&info.bmiHeader, dib, sizeof info.bmiHeader);
            // info holds just the plain 40-byte header, even if the stored one is longer. The
            // pixel pointer below therefore uses the stored size; at 24 bits no colour table lies
            // between header and pixels.
            info.bmiHeader.biSize = 40;
            kvui::HDC dc = kvui::GetDC(window);
            kvui::HBITMAP bitmap =
                kvui::CreateDIBitmap(dc, &info.bmiHeader, kvui::CBM_INIT, dib + i32(dib), &info, kvui::DIB_RGB_COLORS);
            if (bitmap) {
                ajwImageListAdd(list, bitmap);
                // The bitmap was created here and is deleted here once the list has been given it.
                kvui::DeleteObject(bitmap);
            }
            if (dc) kvui::ReleaseDC(window, dc);
        }
    }
    if (combo) {
        kvui::ComboBoxExItemA item;
        item.mask = kvui::CBEIF_TEXT | kvui::CBEIF_IMAGE | kvui::CBEIF_SELECTEDIMAGE | kvui::CBEIF_INDENT;
        char empty[1] = {};
        // One index serves as the item's position and as its normal and selected image, so callers
        // must keep the combo box and the image list in step.
        item.item = index;
        item.text = empty;
        item.image = index;
        item.selectedImage = index;
        kvui::sendMessage(combo, kvui::CBEM_INSERTITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
    }
}

// Gives the size of a picture element in 8-byte words: the DIB bytes rounded up, plus one header
// word. A DIB of 1088 bytes gives 136 + 1 = 137. The sum is done in 64 bits so that adding 7 can't
// overflow.
KV_EXPORT void bxDibWords(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* words) {
    int32_t total = 0;
    ajwDibSize(bitsPerPixel, width, height, &total);
    *words = static_cast<int32_t>((int64_t{total} + 7) / 8 + 1);
}

// On success *result is a new block from kvsys::globalAlloc that the caller frees; on failure it
// is null. Status 5 means a library entry is absent, 2 a bad picture, a bad size or no memory. A
// 32-bit source is copied row by row here, while other depths go through the library's layerEx.
KV_EXPORT int32_t bxComposeOnCanvas(void* dibBlock, int32_t x, int32_t y, int32_t width, int32_t height,
                                    const int32_t* background, void** result) {
    *result = nullptr;
    biLoadIKLib();
    if (!kv::forms::formsState().ik.createImage() || !kv::forms::formsState().ik.layerEx() ||
        !kv::forms::formsState().ik.freeMemory())
        return kv::fail(5);
    const auto* source = static_cast<const uint8_t*>(dibBlock);
    // No length is passed in, so the header alone decides how much is read; dibBlock must hold a
    // complete DIB.
    const size_t sourceSize = bxPackedDibSize(source, SIZE_MAX / 2);
    if (sourceSize == 0 || width <= 0 || height <= 0) return kv::fail(2);
    const int32_t bits = u16(source + 14);
    // A null background means black.
    const int32_t r = background ? background[0] : 0, g = background ? background[1] : 0,
                  b = background ? background[2] : 0;
    uint8_t out1 = 0, out2 = 0, out3 = 0;
    // The canvas takes the source's depth only for 32 bits, so that alpha can be carried over;
    // otherwise it is 24-bit. The holder frees it on each return below.
    IkBlock canvas{
        kv::forms::formsState().ik.createImage()(width, height, bits == 32 ? 32 : 24, r, g, b, 0, &out1, &out2, &out3)};
    const size_t canvasSize = bxPackedDibSize(canvas.block, SIZE_MAX / 2);
    if (!canvas.block || canvasSize == 0) return kv::fail(2);
    void* composed = nullptr;
    size_t composedSize = 0;
    if (bits == 32) {
        auto* c = static_cast<uint8_t*>(canvas.block);
        const int32_t cw = i32(c + 4), ch = std::abs(i32(c + 8));
        const int32_t sw = i32(source + 4), sh = std::abs(i32(source + 8));
        // The loop below steps by the canvas's own width and writes four bytes per pixel, so the
        // canvas must be exactly what was asked for.
        if (u16(c + 14) != 32 || cw != width || ch != height) return kv::fail(2);
        uint8_t* pixels = c + i32(c);
        const uint8_t* from = source + i32(source);
        const size_t row = static_cast<size_t>(cw) * 4, sourceRow = static_cast<size_t>(sw) * 4;
        for (int32_t yy = 0; yy < ch; ++yy) {
            uint8_t* line = pixels + row * static_cast<size_t>(yy);
            // Lines the two pictures up at their last stored rows. With ch = 10 and sh = 6, canvas
            // rows 4 to 9 take source rows 0 to 5; with ch = 4 and sh = 6, source rows 0 and 1 are
            // dropped.
            const int32_t sourceRowIndex = yy - (ch - sh);
            int32_t copied = 0;
            if (sourceRowIndex >= 0 && sourceRowIndex < sh) {
                copied = std::min(sw, cw);
                std::memcpy(line, from + sourceRow * static_cast<size_t>(sourceRowIndex),
                            static_cast<size_t>(copied) * 4);
            }
            // Pixels not covered by the source keep the background colour and are made opaque. In
            // a row without source pixels, copied is 0 and this runs over the full width.
            for (int32_t xx = copied; xx < cw; ++xx) line[4 * xx + 3] = 255;
        }
        composedSize = canvasSize;
        composed = canvas.block;
    } else {
        OwnBlock copy;
        size_t size = 0;
        copy.block = copyToBlock(source, sourceSize, &size);
        if (!copy.block) return kv::fail(2);
        IkBlock layered{kv::forms::formsState().ik.layerEx()(canvas.block, copy.block, 255, 0, 0, 0, 0, r, g, b, x, y,
                                                             1, 0, 0, &out1, &out2, &out3)};
        composedSize = bxPackedDibSize(layered.block, SIZE_MAX / 2);
        if (!layered.block || composedSize == 0) return kv::fail(2);
        *result = kvsys::globalAlloc(composedSize);
        if (!*result) return kv::fail(2);
        // The layered picture belongs to the library and is freed on return, so the caller gets a
        // copy in a block of our own.
        std::memcpy(*result, layered.block, composedSize);
        return 0;
    }
    *result = kvsys::globalAlloc(composedSize);
    if (!*result) return kv::fail(2);
    std::memcpy(*result, composed, composedSize);
    return 0;
}

// Writes into the caller's buffer, which must have the room ajwDibSize gives for this width and
// height at the result's depth: 32 bits for a 32-bit source, otherwise 24.
KV_EXPORT int32_t bxDibOnCanvas(const void* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                const int32_t* background, void* out) {
    size_t size = 0;
    OwnBlock copy;
    copy.block = copyToBlock(dib, SIZE_MAX / 2, &size);
    if (!copy.block) return kv::fail(2);
    OwnBlock result;
    if (const int32_t s = bxComposeOnCanvas(copy.block, x, y, width, height, background, &result.block)) return s;
    const size_t made = bxPackedDibSize(result.block, SIZE_MAX / 2);
    int32_t room = 0;
    ajwDibSize(u16(static_cast<const uint8_t*>(result.block) + 14), width, height, &room);
    // Compared before copying, so a result larger than the room agreed with the caller is refused
    // and out stays untouched.
    if (made == 0 || made > static_cast<size_t>(std::max(room, 0))) return kv::fail(2);
    std::memcpy(out, result.block, made);
    return 0;
}

// Turns the picture inside an element and writes a new element with the same code. capacity and
// words count 8-byte words including the header. Status 1 means out is too small, 2 a bad picture,
// 5 an absent library entry; words stays 0 in these cases.
KV_EXPORT int32_t bxRotateBitmapElement(int32_t quarterTurns, const double* element, double* out, int32_t capacity,
                                        int32_t* words) {
    if (words) *words = 0;
    biLoadIKLib();
    if (!kv::forms::formsState().ik.rotationEx() || !kv::forms::formsState().ik.freeMemory()) return kv::fail(5);
    const int32_t count = kv::db::headerCount(element);
    // Five words are the 40 bytes of the smallest DIB header.
    if (count < 5) return kv::fail(2);
    size_t size = 0;
    OwnBlock copy;
    copy.block = copyToBlock(element + 1, static_cast<size_t>(count) * 8, &size);
    if (!copy.block) return kv::fail(2);
    uint8_t out1 = 0, out2 = 0, out3 = 0;
    // The library's angle runs to 9000 per quarter turn, so three turns pass 27000.
    IkBlock turned{
        kv::forms::formsState().ik.rotationEx()(copy.block, quarterTurns * 9000, 0, 0, 0, &out1, &out2, &out3)};
    const size_t turnedSize = bxPackedDibSize(turned.block, SIZE_MAX / 2);
    if (!turned.block || turnedSize == 0) return kv::fail(2);
    // The extra 8 bytes are the element's header word. A picture of 1001 bytes needs 126 words and
    // so a capacity of at least 127.
    if (capacity < 1 || turnedSize + 8 > static_cast<size_t>(capacity) * 8) return kv::fail(1);
    const auto dibWords = static_cast<int32_t>((turnedSize + 7) / 8);
    out[0] = element[0];
    // Comes after the header word is copied, because that word still carries the old picture's
    // count.
    kv::db::setHeaderCount(out, dibWords);
    // Clears the last word before the copy, so the bytes between the end of the picture and the
    // end of that word are zero. After the copy it would wipe pixels.
    out[dibWords] = 0;
    std::memcpy(out + 1, turned.block, turnedSize);
    if (words) *words = dibWords + 1;
    return 0;
}

// Marks the pixels of a line with integer steps, clipped to the image. The longer direction
// advances one pixel at a time, and both end pixels are included. Equal end points mark nothing.
KV_EXPORT void bxRasterLine(uint8_t* grid, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1) {
    if (x0 == x1 && y0 == y1) return;
    // Differences are taken in 64 bits since two distant 32-bit values can overflow. An exact
    // diagonal counts as running along y.
    const bool alongX = std::abs(int64_t{y1} - y0) < std::abs(int64_t{x1} - x0);
    // Major and minor coordinates, walking from the smaller major end.
    int64_t m0 = alongX ? x0 : y0, n0 = alongX ? y0 : x0, m1 = alongX ? x1 : y1, n1 = alongX ? y1 : x1;
    // Walking from the smaller end makes a line mark the same pixels whichever end is given first.
    if (m1 < m0) std::swap(m0, m1), std::swap(n0, n1);
    const int64_t major = m1 - m0, minor = std::abs(n1 - n0), step = n1 >= n0 ? 1 : -1;
    const int64_t majorSize = alongX ? width : height, minorSize = alongX ? height : width;
    // After k pixels the minor coordinate has moved max(0, ceil((2 minor k - major) / (2 major))) times,
    // so the walk can start where the line enters the image.
    auto moves = [&](int64_t k) {
        // With major 5 and minor 2, k = 0 to 5 gives 0, 0, 1, 1, 2, 2 moves. The early 0 is needed
        // because integer division would not round a negative value as intended.
        const int64_t num = 2 * minor * k - major;
        return num <= 0 ? 0 : (num + 2 * major - 1) / (2 * major);
    };
    // Starting at -m0 skips the part before the image in one step, so a line from far outside
    // costs no more than its visible stretch.
    for (int64_t k = std::max<int64_t>(0, -m0); k <= major; ++k) {
        const int64_t m = m0 + k;
        if (m >= majorSize) break;
        const int64_t n = n0 + step * moves(k);
        // The minor coordinate moves one way only, so past the far edge the line can't return and
        // the walk ends. Before the near edge it may still enter, hence the continue below.
        if ((step > 0 && n >= minorSize) || (step < 0 && n < 0)) break;
        if (n < 0 || n >= minorSize) continue;
        const int64_t px = alongX ? m : n, py = alongX ? n : m;
        grid[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] = 1;
    }
}

// Rows follow each other without padding, and the first pixel is the highest bit of a word. Pixel
// 18 sets 0x8000 >> 2 = 0x2000 in image[1], and 20 pixels take 2 words. Negative dimensions count
// as 0.
KV_EXPORT void bxPackBits(const uint8_t* grid, int32_t width, int32_t height, uint16_t* image) {
    const int64_t pixels = int64_t{std::max(width, 0)} * std::max(height, 0);
    const int64_t wordsOut = (pixels + 15) / 16;
    std::fill(image, image + wordsOut, uint16_t{0});
    for (int64_t i = 0; i < pixels; ++i)
        if (grid[i]) image[i / 16] = static_cast<uint16_t>(image[i / 16] | (0x8000u >> (i % 16)));
}

// Draws a figure as a one-bit thumbnail: the stream is expanded to elements, their points are
// projected, and the lines are scaled to the box, rasterised and packed. With boxMode 1 box is
// computed and returned; otherwise the caller supplies it. Status 10 means no work space.
KV_EXPORT int32_t bized2(const double* stream, int32_t length, int32_t projection, const double* frame, int32_t boxMode,
                         double* box, int32_t width, int32_t height, uint16_t* image) {
    kv::WorkLevel level("bized2");
    ExpanderOptions options;
    if (width <= 0 || height <= 0) return 0;
    const int64_t pixels = int64_t{width} * height;
    // Cleared up front, so a figure without lines and the failures below leave a blank image.
    std::fill(image, image + (pixels + 15) / 16, uint16_t{0});
    int32_t capacity = 250000;
    double* buffer = nullptr;
    if (m_adgwbd(capacity, &buffer) != 0 || !buffer) return kv::fail(10);
    int32_t written = 0;
    for (;;) {
        const int32_t s = agExpand(stream, length, buffer, capacity, &written);
        if (s == 0) break;
        // Status 1 from the expander asks for more room; others end the work and are passed on.
        if (s != 1) return kv::fail(s);
        // The room doubles while the work buffer has it, then grows by the
        // last 100000 words it has: each try expands the stream again.
        double* more = nullptr;
        // Capped so that capacity can't pass INT32_MAX. The first tries have 250000, 500000 and
        // 1000000 words.
        int32_t step = std::min(capacity, INT32_MAX - capacity);
        // The new piece is usable only if it starts right where the buffer ends, since the
        // expander is given one contiguous range.
        if (step < 100000 || m_adgwbd(step, &more) != 0 || more != buffer + capacity) {
            step = 100000;
            if (capacity > INT32_MAX - step || m_adgwbd(step, &more) != 0 || more != buffer + capacity)
                return kv::fail(10);
        }
        capacity += step;
    }
    written = std::clamp(written, 0, capacity);
    m_adfwb(2 * (capacity - written));
    if (written == 0) return 0;

    // Starts inside out, so the first point sets all four limits.
    if (boxMode == 1) box[0] = box[1] = azdmax, box[2] = box[3] = azdmin;
    std::vector<std::vector<double>> lines;
    std::vector<double> local;
    for (int64_t at = 0; at < written;) {
        const int32_t raw = kv::db::headerCode16(buffer + at);
        // A negative count is taken as 0, so each pass moves on by at least the header word and
        // the loop ends.
        const int32_t count = std::max(kv::db::headerCount(buffer + at), 0);
        // Codes above 10000 mark elements with two coordinates per point: 10005 is handled as code
        // 5 with x and y only.
        const bool flat = raw > 10000;
        const int32_t code = flat ? raw - 10000 : raw;
        const int32_t coords = flat ? 2 : 3;
        // This code and 154 have fixed lengths; their header count must not be used to find the
        // next element.
        if (code == 35) {
            at += 1;
            continue;
        }
        if (code == 154) {
            at += flat ? 5 : 7;
            continue;
        }
        // The length test keeps an element cut off at the end of the buffer from being read past
        // it. Other codes are stepped over by their count.
        if ((code == 5 || code == 6 || code == 8) && at + 1 + count <= written) {
            const int32_t n = count / coords;
            const double* points = buffer + at + 1;
            local.assign(static_cast<size_t>(2 * n), 0);
            if (flat) m_a6trsn(frame, points, n, local.data());
            else if (projection == 1) m_a6tr32(frame, points, n, local.data());
            else {
                std::vector<double> depth(static_cast<size_t>(n));
                const int32_t saved = azerr;
                // This route also reads frame[12], so for projections other than 1 the frame needs
                // at least 13 values.
                aeProjectPoints(3, projection, frame, frame[12], points, n, local.data(), depth.data());
                azerr = saved;
            }
            if (boxMode == 1)
                for (int32_t i = 0; i < n; ++i) {
                    // The argument order matters: with the old limit first, a NaN coordinate
                    // compares false and leaves the box as it was.
                    box[0] = std::min(box[0], local[2 * i]), box[1] = std::min(box[1], local[2 * i + 1]);
                    box[2] = std::max(box[2], local[2 * i]), box[3] = std::max(box[3], local[2 * i + 1]);
                }
            // Closes the outline by repeating the first point unless the last one already equals
            // it: three distinct points become four, giving three sides.
            if (code == 8 && n > 1 && (local[0] != local[2 * n - 2] || local[1] != local[2 * n - 1]))
                local.push_back(local[0]), local.push_back(local[1]);
            if (n > 0) lines.push_back(local);
        }
        at += int64_t{count} + 1;
    }

    std::vector<uint8_t> grid(static_cast<size_t>(pixels), 0);
    const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    const double extent = std::max(box[2] - box[0], box[3] - box[1]);
    const int32_t hw = width / 2, hh = height / 2;
    // Written as a negation so that NaN is caught too. It also takes the zero extent, which would
    // divide by zero below, and the inside-out box left when there were no points.
    if (!(extent > 0) || !std::isfinite(extent)) {
        // A figure that is a single point: its pixel at the centre.
        if (!lines.empty()) grid[static_cast<size_t>(hh) * static_cast<size_t>(width) + static_cast<size_t>(hw)] = 1;
    } else {
        // The shorter image side sets the scale, and 0.9 leaves a margin. For 100 by 60 pixels and
        // an extent of 30 this gives 1.8 pixels per unit, so the figure spans 54.
        const double s = std::min(width, height) / extent * 0.9;
        // Far points are held within 2^30 so they fit 32 bits and the products in bxRasterLine
        // stay within 64.
        constexpr int64_t kFar = int64_t{1} << 30;
        // Image rows count downwards while y grows upwards, so dy is subtracted from the middle
        // row.
        auto toPixel = [&](double x, double y, int32_t* px, int32_t* py) {
            int64_t dx = 0, dy = 0;
            if (!pixel((x - cx) * s, &dx) || !pixel((y - cy) * s, &dy)) return false;
            *px = static_cast<int32_t>(std::clamp<int64_t>(dx + hw, -kFar, kFar));
            *py = static_cast<int32_t>(std::clamp<int64_t>(hh - dy, -kFar, kFar));
            return true;
        };
        // A line with an end that is not a number is left out; the others are drawn.
        for (const std::vector<double>& line : lines) {
            const size_t n = line.size() / 2;
            for (size_t i = 0; i + 1 < n; ++i) {
                int32_t x0, y0, x1, y1;
                if (toPixel(line[2 * i], line[2 * i + 1], &x0, &y0) &&
                    toPixel(line[2 * i + 2], line[2 * i + 3], &x1, &y1))
                    bxRasterLine(grid.data(), width, height, x0, y0, x1, y1);
            }
        }
    }
    bxPackBits(grid.data(), width, height, image);
    return 0;
}

// Draws with a fixed frame and projection 1, the route that needs no frame[12], so twelve values
// are enough. Box mode 1 makes box purely an output. The frame is computed on the first call and
// kept.
KV_EXPORT int32_t bized2Iso(const double* stream, int32_t length, double* box, int32_t width, int32_t height,
                            uint16_t* image) {
    static const std::array<double, 12> frame = [] {
        const double r2 = 1 / std::sqrt(2.0), r3 = 1 / std::sqrt(3.0);
        return std::array<double, 12>{0, 0, 0, r2, -r2, 0, r3, r3, r3, -r3, -r3, r3};
    }();
    return bized2(stream, length, 1, frame.data(), 1, box, width, height, image);
}

}  // extern "C"
