// The fourteen request handlers: each reads its fields from the area,
// calls its library function and writes the result back in place. The
// client is outside the process, so every offset, path and picture is
// checked against the area before it is touched.
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "imgsrv/server.h"
#include "kvimage/ik.h"
#include "kvimage/pixels.h"
#include "kvsys/memory.h"

namespace kv::imgsrv {
namespace {

using Out = uint8_t*;

// The slots in the library's order.
enum Slot {
    // These values index IkSlots::entries and follow the order of kNames, so a slot moved here
    // must move there too, or a request calls the wrong function.
    kFileType = 0,
    kFileLoad,
    kJpegSave,
    kBmpSave,
    kPngSave,
    kPngLoad,
    kTiffSave,
    kConvertColor,
    kCanvas,
    kResize,
    kLayer,
    kCutRect,
    kRotation,
    kFreeMemory,
    kCreateImage,
    kErrorStatus
};

// A name's position is its slot number, which slotOf returns: "IKCanvas" gives 8, the value of
// kCanvas.
constexpr std::array<std::string_view, 16> kNames = {
    "IKFileType",     "IKFileLoad",     "IKJpegFileSave", "IKBmpFileSave",   "IKPngFileSaveEx", "IKPngFileLoadEx",
    "IKTiffFileSave", "IKConvertColor", "IKCanvas",       "IKResizeEx",      "IKLayerEx",       "IKCutRectImage",
    "IKRotationEx",   "IKFreeMemory",   "IKCreateImage",  "IKGetErrorStatus"};

// The slot each request code 2-15 calls.
constexpr std::array<int, 16> kCodeSlots = {-1,           -1,        kFileLoad,     kFileType, kBmpSave, kCutRect,
                                            kCreateImage, kJpegSave, kConvertColor, kCanvas,   kLayer,   kPngLoad,
                                            kPngSave,     kTiffSave, kResize,       kRotation};

// The area as the request's fields see it: a read outside it fails.
class Area {
public:
    // Holds only the pointer and the size and frees nothing, so the memory must outlive the
    // object.
    Area(uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Written as a subtraction so that at + bytes cannot overflow. In an area of 10 bytes,
    // position 8 passes with 2 bytes and fails with 3.
    bool has(size_t at, size_t bytes) const { return at <= size_ && bytes <= size_ - at; }
    // Sign-extends the byte: 0xFF comes back as -1 here and as 255 from u8, so the choice of
    // reader decides what the library function receives.
    std::optional<int32_t> i8(size_t at) const
    {
        if (!has(at, 1)) return std::nullopt;
        return static_cast<int32_t>(static_cast<int8_t>(data_[at]));
    }
    std::optional<int32_t> u8(size_t at) const
    {
        if (!has(at, 1)) return std::nullopt;
        return static_cast<int32_t>(data_[at]);
    }
    std::optional<int32_t> i16(size_t at) const
    {
        if (!has(at, 2)) return std::nullopt;
        int16_t v;
        // Copied rather than read through a cast pointer, since fields may lie at unaligned
        // positions; i32 does the same for positions such as 5 and 15.
        std::memcpy(&v, data_ + at, 2);
        return static_cast<int32_t>(v);
    }
    std::optional<int32_t> i32(size_t at) const
    {
        if (!has(at, 4)) return std::nullopt;
        int32_t v;
        std::memcpy(&v, data_ + at, 4);
        return v;
    }
    // Does no range check of its own; callers go through has() or afterPath before they touch what
    // it points at.
    uint8_t* at(size_t offset) const { return data_ + offset; }
    size_t size() const { return size_; }

private:
    uint8_t* data_;
    size_t size_;
};

// Matches the globalAlloc in readImage, so an input picture is released on every way out of a
// handler.
struct FreeBlock {
    void operator()(void* p) const { kvsys::globalFree(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

// An input picture: int32 n, then n bytes of a sound packed DIB, copied
// into a block of its own; the position after it in *next.
Block readImage(const Area& a, size_t at, size_t* next = nullptr)
{
    const std::optional<int32_t> n = a.i32(at);
    // The sign is tested before the cast to size_t. A picture at 20 with n = 1000 needs an area of
    // at least 1024 bytes.
    if (!n || *n <= 0 || !a.has(at + 4, static_cast<size_t>(*n))) return nullptr;
    const auto bytes = static_cast<size_t>(*n);
    kvimage::DibLayout layout;
    if (!kvimage::dibLayout(a.at(at + 4), bytes, &layout)) return nullptr;
    Block block(kvsys::globalAlloc(bytes));
    if (!block) return nullptr;
    // The library function works on this copy, so a result written over the request later does not
    // disturb its input.
    std::memcpy(block.get(), a.at(at + 4), bytes);
    // Set only on success and without rounding: the next field follows the last picture byte
    // directly.
    if (next) *next = at + 4 + bytes;
    return block;
}

// The path at `at` as a terminated string inside the area; the position
// of the field after it in *after (0: no path).
const char* pathAt(const Area& a, size_t at, size_t* after)
{
    *after = afterPath(a.at(0), a.size(), at);
    // The string is not copied but stays in the area, so nothing may be written over it until the
    // library call has returned.
    return *after != 0 ? reinterpret_cast<const char*>(a.at(at)) : nullptr;
}

// The bytes of a result as the protocol counts them: header, colour table
// (none for resizes and turns) and pixels; 0 for a picture that is not sound.
size_t resultBytes(const void* dib, bool withTable)
{
    // A library block holds what its header describes.
    kvimage::DibLayout l;
    // The block's real length is not known here, so the limit is only a very large number and the
    // header alone decides the layout.
    if (!dib || !kvimage::dibLayout(static_cast<const uint8_t*>(dib), SIZE_MAX / 2, &l)) return 0;
    uint32_t headerBytes = 0, imageBytes = 0;
    std::memcpy(&headerBytes, dib, 4);
    std::memcpy(&imageBytes, static_cast<const uint8_t*>(dib) + 20, 4);
    // A DIB header may leave its image size at 0, in which case the computed pixel size stands in.
    if (imageBytes == 0) imageBytes = static_cast<uint32_t>(l.pixelBytes);
    const size_t entries = !withTable ? 0 : l.bits == 1 ? 2 : l.bits == 4 ? 16 : l.bits == 8 ? 256 : 0;
    // An 8-bit picture with a 40-byte header and 10000 pixel bytes counts 40 + 1024 + 10000 =
    // 11064 with its table and 10040 without.
    const size_t s = size_t{headerBytes} + 4 * entries + imageBytes;
    // A header whose own sizes claim more than the layout holds gives 0, which keeps the copy in
    // result() within the described picture.
    return s <= l.total ? s : 0;
}

// Made afresh for each request; it refers to the area and slots of handleRequest and must not
// outlive that call.
struct Request {
    const Area& a;
    const IkSlots& s;
    // The out-bytes every call ends with; nothing reads them.
    uint8_t o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    template <class F>
    F fn(int slot) const
    {
        // The cast checks neither the slot nor the signature. handleRequest has already made sure
        // of the code's own slot, and each handler's F must match the library function exactly.
        return reinterpret_cast<F>(s.entries[slot]);
    }
    // Writes S and the picture at `at`, then frees the result: 1, or 0 when
    // it is not sound or does not fit the area from there.
    int result(size_t at, void* picture, bool library) const
    {
        if (!picture) return 0;
        const size_t n = resultBytes(picture, library);
        int done = 0;
        // The count must fit the int32 that goes before the picture, and has(at, 4) is tested
        // before at + 4 is used. On failure nothing has been written yet.
        if (n != 0 && n <= INT32_MAX && a.has(at, 4) && a.has(at + 4, n)) {
            const auto count = static_cast<int32_t>(n);
            std::memcpy(a.at(at), &count, 4);
            std::memcpy(a.at(at + 4), picture, n);
            done = 1;
        }
        // Resizes and turns hand back plain memory, the rest library blocks.
        if (library && s.entries[kFreeMemory]) fn<void (*)(void*)>(kFreeMemory)(picture);
        else kvsys::globalFree(picture);
        // Reached with the picture already freed, whether or not it was copied, so callers must
        // not use it again.
        return done;
    }
};

// The result goes behind the path, not over it. A path of 10 characters at 16 takes a field of 16
// bytes, so the count lies at 32 and the picture at 36.
int loadFile(Request& r)
{
    // An empty optional also compares unequal to 0xFF, so the one test covers a missing byte as
    // well.
    if (r.a.u8(0) != 0xFF) return 0;
    const auto a = r.a.i8(8), b = r.a.i8(12);
    size_t after = 0;
    const char* path = pathAt(r.a, 16, &after);
    if (!a || !b || !path) return 0;
    using F = void* (*)(const char*, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(after, r.fn<F>(kFileLoad)(path, 0, *a, *b, 0, &r.o1, &r.o2, &r.o3), true);
}

int fileType(Request& r)
{
    const auto a = r.a.i8(4);
    size_t after = 0;
    const char* path = pathAt(r.a, 8, &after);
    // Room for the answer is checked before the library is called, because the position after the
    // path may lie beyond the area.
    if (!a || !path || !r.a.has(after, kInfoBytes)) return 0;
    kvimage::ik::FileInfo info{};
    using F = int32_t (*)(const char*, int32_t, void*);
    // A 0 from the library leaves the area unchanged; the block is copied out only after a
    // success.
    if (r.fn<F>(kFileType)(path, *a, &info) == 0) return 0;
    std::memcpy(r.a.at(after), &info, kInfoBytes);
    return 1;
}

// The path field comes first and the picture starts right behind it, so without a terminator the
// picture cannot be found and the request fails.
int bmpSave(Request& r)
{
    const auto a = r.a.i8(4);
    size_t after = 0;
    const char* path = pathAt(r.a, 8, &after);
    if (!a || !path) return 0;
    const Block image = readImage(r.a, after);
    if (!image) return 0;
    using F = int32_t (*)(const char*, void*, int32_t, int32_t, Out, Out, Out);
    return r.fn<F>(kBmpSave)(path, image.get(), *a, 0, &r.o1, &r.o2, &r.o3) != 0 ? 1 : 0;
}

// The rectangle is (left, top, right, bottom) from the picture's top-left.
int cutRect(Request& r)
{
    const auto left = r.a.i32(4), top = r.a.i32(8), right = r.a.i32(12), bottom = r.a.i32(16);
    if (!left || !top || !right || !bottom) return 0;
    const Block image = readImage(r.a, 20);
    if (!image) return 0;
    // Corners become sides in 64 bits, since the difference of two int32 values can overflow. Left
    // 10 and right 110 give a width of 100; an empty or reversed rectangle fails.
    const int64_t w = int64_t{*right} - *left, h = int64_t{*bottom} - *top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return 0;
    using F = void* (*)(void*, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0,
                    r.fn<F>(kCutRect)(image.get(), *left, *top, static_cast<int32_t>(w), static_cast<int32_t>(h), &r.o1,
                                      &r.o2, &r.o3),
                    true);
}

// Takes no input picture. The result is written from position 0 over the request's own fields,
// which have been read by then.
int createImage(Request& r)
{
    const auto w = r.a.i32(4), h = r.a.i32(8), bits = r.a.i16(12);
    const auto c1 = r.a.i8(16), c2 = r.a.i8(17), c3 = r.a.i8(18);
    if (!w || !h || !bits || !c1 || !c2 || !c3) return 0;
    using F = void* (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0, r.fn<F>(kCreateImage)(*w, *h, *bits, *c1, *c2, *c3, 0, &r.o1, &r.o2, &r.o3), true);
}

int jpegSave(Request& r)
{
    const auto a = r.a.i8(4), b = r.a.i8(8), c = r.a.i8(12);
    size_t after = 0;
    const char* path = pathAt(r.a, 16, &after);
    if (!a || !b || !c || !path) return 0;
    // The picture is read only once the path and the three option bytes are known to be present,
    // so a short request costs no allocation.
    const Block image = readImage(r.a, after);
    if (!image) return 0;
    using F = int32_t (*)(const char*, void*, int32_t, int32_t, int32_t, const char*, int32_t, Out, Out, Out);
    return r.fn<F>(kJpegSave)(path, image.get(), *a, *b, *c, "com", 0, &r.o1, &r.o2, &r.o3) != 0 ? 1 : 0;
}

int convertColor(Request& r)
{
    const auto a = r.a.i8(4), b = r.a.i8(6), c = r.a.i8(10), d = r.a.i8(14);
    if (!a || !b || !c || !d) return 0;
    // The picture's count starts at 15, directly after the last option byte, with no padding.
    const Block image = readImage(r.a, 15);
    if (!image) return 0;
    using F = void* (*)(void*, int32_t, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0, r.fn<F>(kConvertColor)(image.get(), *a, *b, *c, *d, 0, &r.o1, &r.o2, &r.o3), true);
}

// w counts the 8-byte items that follow it; the picture is set on a canvas
// w pixels wider on every side, in the grey of c.
int canvas(Request& r)
{
    const auto a = r.a.i8(4), w = r.a.i32(5);
    if (!a || !w || *w < 0) return 0;
    // Computed in 64 bits because w may be as large as an int32 allows. With w = 3 the tail starts
    // at 49, c is at 54 and the picture at 55.
    const int64_t tail = 25 + int64_t{8} * *w;
    if (tail > static_cast<int64_t>(r.a.size())) return 0;
    const auto at = static_cast<size_t>(tail);
    const auto c = r.a.u8(at + 5);
    // The int32 and the byte before c are not used, but they must lie inside the area for the
    // request to count as whole.
    if (!r.a.i32(at) || !r.a.u8(at + 4) || !c) return 0;
    const Block image = readImage(r.a, at + 6);
    if (!image) return 0;
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(static_cast<const uint8_t*>(image.get()), SIZE_MAX / 2, &l)) return 0;
    // A picture 100 pixels wide with w = 10 gives a canvas 120 wide, and w is passed again as both
    // offsets. The sides are held to kMaxSide before they are narrowed to 32 bits.
    const int64_t width = l.width + 2 * int64_t{*w}, height = l.height + 2 * int64_t{*w};
    if (width > kvimage::kMaxSide || height > kvimage::kMaxSide) return 0;
    using F = void* (*)(void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0,
                    r.fn<F>(kCanvas)(image.get(), static_cast<int32_t>(width), static_cast<int32_t>(height), *c, *c, *c,
                                     *w, *w, &r.o1, &r.o2, &r.o3),
                    true);
}

int layer(Request& r)
{
    // Index 0 stays unused so that the numbers match the order of the call. b[1] is at 4, i1 fills
    // 5 to 8, and b[2] to b[7] lie at 9 to 14.
    std::optional<int32_t> b[8];
    b[1] = r.a.u8(4);
    for (int k = 2; k <= 7; ++k) b[k] = r.a.u8(static_cast<size_t>(7 + k));
    const auto i1 = r.a.i32(5), i2 = r.a.i32(15), i3 = r.a.i32(19), i4 = r.a.i32(23), i5 = r.a.i32(27);
    for (int k = 1; k <= 7; ++k)
        if (!b[k]) return 0;
    if (!i1 || !i2 || !i3 || !i4 || !i5) return 0;
    size_t next = 0;
    const Block first = readImage(r.a, 31, &next);
    if (!first) return 0;
    // The second picture begins where the first one ends: a first picture of 1000 bytes at 31 puts
    // the second at 31 + 4 + 1000 = 1035.
    const Block second = readImage(r.a, next);
    if (!second) return 0;
    using F = void* (*)(void*, void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0,
                    r.fn<F>(kLayer)(first.get(), second.get(), *b[1], *i1, *b[2], *b[3], *b[4], *b[5], *b[6], *b[7],
                                    *i2, *i3, *i4, *i5, 0, &r.o1, &r.o2, &r.o3),
                    true);
}

// Unlike loadFile, the result goes to position 0 and overwrites the path, which works because the
// library has finished with it by then.
int pngLoad(Request& r)
{
    const auto a = r.a.i8(4);
    size_t after = 0;
    const char* path = pathAt(r.a, 8, &after);
    if (!a || !path) return 0;
    using F = void* (*)(const char*, int32_t, int32_t, Out, Out, Out);
    return r.result(0, r.fn<F>(kPngLoad)(path, *a, 0, &r.o1, &r.o2, &r.o3), true);
}

int pngSave(Request& r)
{
    const auto a = r.a.i8(8), b = r.a.u8(12), c = r.a.u8(13), d = r.a.u8(14), e = r.a.u8(15);
    size_t after = 0;
    // The path starts at 19, and its field is counted from there, so 10 characters put the picture
    // at 35, which is not a multiple of 8.
    const char* path = pathAt(r.a, 19, &after);
    if (!a || !b || !c || !d || !e || !path) return 0;
    const Block image = readImage(r.a, after);
    if (!image) return 0;
    using F = int32_t (*)(const char*, void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Out, int32_t, Out,
                          Out, Out);
    return r.fn<F>(kPngSave)(path, image.get(), 0, *a, *b, *c, *d, *e, &r.o4, 0, &r.o1, &r.o2, &r.o3) != 0 ? 1 : 0;
}

int tiffSave(Request& r)
{
    // The same leading mark as in loadFile is required; a missing byte fails here too.
    if (r.a.u8(0) != 0xFF) return 0;
    const auto a = r.a.i8(4);
    size_t after = 0;
    const char* path = pathAt(r.a, 16, &after);
    if (!a || !path) return 0;
    const Block image = readImage(r.a, after);
    if (!image) return 0;
    using F = int32_t (*)(const char*, void*, int32_t, int32_t, int32_t, const char*, int32_t, int32_t, Out, Out, Out);
    return r.fn<F>(kTiffSave)(path, image.get(), *a, 0, 0, "com", 0, 0, &r.o1, &r.o2, &r.o3) != 0 ? 1 : 0;
}

int resize(Request& r)
{
    const auto a = r.a.i32(4), b = r.a.i32(8), c = r.a.i32(12);
    if (!a || !b || !c) return 0;
    const Block image = readImage(r.a, 16);
    if (!image) return 0;
    using F = void* (*)(void*, int32_t, int32_t, int32_t, Out, Out, Out);
    // The false makes result() count the bytes without a colour table and free the picture with
    // globalFree instead of the library's own function.
    return r.result(0, r.fn<F>(kResize)(image.get(), *a, *b, *c, &r.o1, &r.o2, &r.o3), false);
}

int rotation(Request& r)
{
    const auto r1 = r.a.i32(4), r2 = r.a.i32(8), r3 = r.a.i32(12), r4 = r.a.i32(16);
    // These three bytes and c must be present, but they are not passed to the library; the picture
    // follows them at 27.
    const auto b1 = r.a.u8(20), b2 = r.a.u8(21), b3 = r.a.u8(22), c = r.a.i32(23);
    if (!r1 || !r2 || !r3 || !r4 || !b1 || !b2 || !b3 || !c) return 0;
    const Block image = readImage(r.a, 27);
    if (!image) return 0;
    using F = void* (*)(void*, int32_t, int32_t, int32_t, int32_t, Out, Out, Out);
    return r.result(0, r.fn<F>(kRotation)(image.get(), *r1, *r2, *r3, *r4, &r.o1, &r.o2, &r.o3), false);
}

}  // namespace

// The match is exact, including case, and a name's first match gives its slot.
int slotOf(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

// The range is tested before the table is indexed. Code 3 gives slot 0, for example, while the
// first two table entries only fill the places of codes 0 and 1.
int slotOfCode(int code) { return code >= 2 && code <= 15 ? kCodeSlots[static_cast<size_t>(code)] : -1; }

int imgLoadLibrary(IkSlots& slots)
{
    void* all[16] = {};
    kvimage::ik::bindAll(all);
    // Slots already set are kept. A slot that is meant to stay empty has to be cleared after this
    // call, since clearing it earlier would only get it filled again.
    for (int i = 0; i < 16; ++i)
        if (!slots.entries[i]) slots.entries[i] = all[i];
    return 0;
}

// A return of 0 can mean failure because a success is at least at + 8. The position may lie past
// the area's end: "abc" at 8 in an area of 12 bytes gives 16, so callers must check it before
// reading or writing there.
size_t afterPath(const uint8_t* area, size_t size, size_t at)
{
    if (at >= size) return 0;
    // The limit includes the terminator, so a path of exactly kMaxPath bytes still passes.
    const size_t limit = std::min(size - at, kMaxPath + 1);
    const void* end = std::memchr(area + at, 0, limit);
    if (!end) return 0;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (area + at));
    // Rounds the path and its terminator up to whole groups of 8, counted from at: length 7 takes
    // 8 bytes and length 8 takes 16.
    return at + 8 * ((length + 8) / 8);
}

int handleRequest(int code, uint8_t* data, size_t size, const IkSlots& slots)
{
    const int slot = slotOfCode(code);
    // Must come before any handler runs, because fn() calls through the slot unchecked. It also
    // precedes the area test, so a missing function gives -1 even when there is no area.
    if (slot < 0 || !slots.entries[slot]) return -1;
    if (!data || size == 0) return 0;
    const Area area(data, size);
    Request r{area, slots};
    switch (code) {
    case 2: return loadFile(r);
    case 3: return fileType(r);
    case 4: return bmpSave(r);
    case 5: return cutRect(r);
    case 6: return createImage(r);
    case 7: return jpegSave(r);
    case 8: return convertColor(r);
    case 9: return canvas(r);
    case 10: {
        const int done = layer(r);
        // Only a failed layer request marks the area, by clearing its first byte; size is known to
        // be above 0 here.
        if (done == 0) data[0] = 0;
        return done;
    }
    case 11: return pngLoad(r);
    case 12: return pngSave(r);
    case 13: return tiffSave(r);
    case 14: return resize(r);
    case 15: return rotation(r);
    default: return -1;
    }
}

}  // namespace kv::imgsrv
