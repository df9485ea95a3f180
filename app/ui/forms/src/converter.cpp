// The JPEG converter over kvimage.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "forms/images.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"

namespace {
constexpr int32_t kJpeg2BitmapSlot = 16, kBitmap2JpegSlot = 17;
}

// The second integer of the element counts the 8-byte units that follow the first one, and the
// bitmap starts there. With fewer than 5 units it is refused. The destination is written only when
// the whole JPEG fits into capacity.
int32_t bxBitmapToJpeg(const double* element, int32_t quality, uint8_t* destination, size_t capacity, int32_t* n) {
    if (bxIkSlotEmptied(kBitmap2JpegSlot)) return kv::fail(3);
    if (!element || !destination) return kv::fail(4);
    int32_t head[2];
    std::memcpy(head, element, sizeof head);
    if (head[1] < 5) return kv::fail(4);
    const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
    kvimage::Bytes jpeg;
    if (kvimage::encodeJpeg(dib, static_cast<size_t>(head[1]) * 8, quality, &jpeg) != kvimage::Status::ok ||
        jpeg.empty() || jpeg.size() > capacity || jpeg.size() > INT32_MAX)
        return kv::fail(4);
    std::memcpy(destination, jpeg.data(), jpeg.size());
    if (n) *n = static_cast<int32_t>(jpeg.size());
    return 0;
}

extern "C" {

KV_EXPORT int32_t biJpeg2Bitmap(const uint8_t* jpeg, int32_t bytes, uint8_t* destination, int32_t* n) {
    if (bxIkSlotEmptied(kJpeg2BitmapSlot)) return kv::fail(3);
    if (!jpeg || bytes <= 0 || !destination) return kv::fail(4);
    if (kvimage::sniff(jpeg, static_cast<size_t>(bytes)) != kvimage::Format::jpeg) return kv::fail(4);
    // The caller's header, right before the destination, sizes it.
    const uint8_t* header = destination - 40;
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    uint32_t sizeImage = 0;
    // The fields are copied out byte by byte, so the header need not be aligned.
    std::memcpy(&width, header + 4, 4);
    std::memcpy(&height, header + 8, 4);
    std::memcpy(&bits, header + 14, 2);
    std::memcpy(&sizeImage, header + 20, 4);
    if (width <= 0 || height == 0 || bits == 0) return kv::fail(4);
    // A negative height marks a bitmap stored top down, so its absolute value counts. The larger
    // of the computed size and the header's own image size is the room.
    const int64_t room =
        std::max<int64_t>(kvimage::rowBytes(width, bits) * std::abs(int64_t{height}), int64_t{sizeImage});
    kvimage::Bytes dib;
    if (kvimage::decode(jpeg, static_cast<size_t>(bytes), &dib) != kvimage::Status::ok) return kv::fail(4);
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib.data(), dib.size(), &l) || static_cast<int64_t>(l.pixelBytes) > room)
        return kv::fail(4);
    // Only pixels are copied; the caller's header stays as it was.
    std::memcpy(destination, dib.data() + l.pixelsAt, l.pixelBytes);
    if (n) *n = static_cast<int32_t>(l.pixelBytes);
    return 0;
}

KV_EXPORT int32_t biBitmap2Jpeg(const double* element, int32_t quality, uint8_t* destination, int32_t* n) {
    int32_t head[2] = {};
    if (element) std::memcpy(head, element, sizeof head);
    // The bitmap's own size serves as the capacity, so a JPEG larger than its source is refused
    // with 4.
    return bxBitmapToJpeg(element, quality, destination, static_cast<size_t>(std::max(head[1], 0)) * 8, n);
}

KV_EXPORT int32_t biJpegElementToBits(const double* element, uint8_t* destination, int32_t* n) {
    if (!element) return kv::fail(4);
    int32_t count = 0;
    // The byte count lies 48 bytes into the element and the JPEG itself starts at byte 56.
    std::memcpy(&count, element + 6, 4);
    return biJpeg2Bitmap(reinterpret_cast<const uint8_t*>(element + 7), count, destination, n);
}

KV_EXPORT void biFreeImgConv(void) {}

}  // extern "C"
