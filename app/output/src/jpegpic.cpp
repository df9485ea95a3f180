// JPEG-coded picture elements over kvimage.
#include "output/jpegpic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "window/process_host.h"

namespace {

// Values kept at byte 16 of the stored header. decodeCoded accepts only the one its caller names.
constexpr int32_t kJpegKind = -1, kFileBytesKind = -4;

// Copies the bytes because p may be unaligned; the value is read in the host's byte order.
int32_t i32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// The words a plain picture of the header's sides and depth takes.
int64_t plainWords(const uint8_t* header)
{
    // Returns -1 for sides out of range. The height is widened before abs, since the smallest
    // 32-bit integer has no positive counterpart.
    const int32_t width = i32(header + 4), height = i32(header + 8);
    uint16_t bits = 0;
    std::memcpy(&bits, header + 14, 2);
    if (width <= 0 || width > kvimage::kMaxSide || height == 0 || std::abs(int64_t{height}) > kvimage::kMaxSide)
        return -1;
    const int64_t entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // The result counts 8-byte words plus one for the element head. A 24-bit picture of 100 by 50
    // with rows of 300 bytes takes 40 + 15000 = 15040 bytes, so 1880 + 1 words.
    const int64_t dib = 40 + 4 * entries + kvimage::rowBytes(width, bits) * std::abs(int64_t{height});
    return 1 + (dib + 7) / 8;
}

// Kinds -1 and -4: the coded bytes decoded and checked against the stored header.
int32_t decodeCoded(const double* source, int32_t sourceWords, int32_t kind, double* destination, int32_t capacity,
                    int32_t* words)
{
    // Seven words come before the coded bytes: the head, five for the 40-byte header, and one with
    // the byte length. A wrong element or kind fails with 2, unusable data or too little room with
    // 1.
    if (!source || sourceWords < 7 || !destination) return kv::fail(2);
    int32_t head[2];
    std::memcpy(head, source, 8);
    const auto* header = reinterpret_cast<const uint8_t*>(source + 1);
    if (head[0] != 110 || i32(header + 16) != kind) return kv::fail(2);
    const int32_t length = i32(reinterpret_cast<const uint8_t*>(source + 6));
    // The length must fit in the words behind the first seven: 10 source words allow at most 24
    // bytes.
    if (length <= 0 || int64_t{length} > (int64_t{sourceWords} - 7) * 8) return kv::fail(1);
    uint16_t bits = 0;
    std::memcpy(&bits, header + 14, 2);
    const int64_t needed = plainWords(header);
    if (needed < 0 || capacity < needed) return kv::fail(1);
    // The key of a 32-bit picture, before the destination (maybe the source) is written.
    uint8_t xpels[4];
    std::memcpy(xpels, header + 24, 4);
    // biBmpToJpeg stores the key as 0, red, green, blue at byte 24 and sets the depth to 32 for
    // it, so a zero first byte marks a key here.
    const bool keyed = bits == 32 && kind == kJpegKind && xpels[0] == 0;
    kvimage::Bytes dib;
    if (kvimage::decode(reinterpret_cast<const uint8_t*>(source + 7), static_cast<size_t>(length), &dib) !=
        kvimage::Status::ok)
        return kv::fail(1);
    // JPEG carries no alpha, so the picture is widened to 32 bits first and the key colour is then
    // used to bring the clear pixels back.
    if (bits == 32 && kind == kJpegKind) {
        dib = kvimage::to32(dib.data(), dib.size());
        if (keyed && !kvimage::keyAlpha(dib.data(), dib.size(), kvimage::Bgra{xpels[3], xpels[2], xpels[1], 0}, 5))
            return kv::fail(1);
    }
    kvimage::DibLayout l;
    // plainWords has already bounded the height, so the plain abs cannot overflow here.
    if (!kvimage::dibLayout(dib.data(), dib.size(), &l) || l.width != i32(header + 4) ||
        l.height != std::abs(i32(header + 8)))
        return kv::fail(1);
    const int64_t dibWords = (static_cast<int64_t>(dib.size()) + 7) / 8;
    // The earlier check relied on the stored header; this one uses the size of the decoded
    // picture, whose depth may differ.
    if (capacity < dibWords + 1) return kv::fail(1);
    // Clears the last word before the copy, so the bytes behind an uneven end are zero.
    destination[dibWords] = 0;
    std::memcpy(destination + 1, dib.data(), dib.size());
    const int32_t out[2] = {110, static_cast<int32_t>(dibWords)};
    std::memcpy(destination, out, 8);
    if (words) *words = static_cast<int32_t>(dibWords + 1);
    return 0;
}

}  // namespace

extern "C" {

// Writes head, 40-byte header, byte length and JPEG bytes as one element. The coded bytes are held
// apart in jpeg until all checks have passed, so a failure leaves the destination untouched.
KV_EXPORT int32_t biBmpToJpeg(const double* source, int32_t* sourceWords, double* destination, int32_t capacity,
                              int32_t* words)
{
    if (!source || !sourceWords || *sourceWords < 6 || !destination) return kv::fail(1);
    int32_t head[2];
    std::memcpy(head, source, 8);
    // head[1] counts the words after the head: at least the five of the header, and no more than
    // the source holds.
    if (head[0] != 110 || head[1] < 5 || head[1] > *sourceWords - 1) return kv::fail(1);
    const auto* dib = reinterpret_cast<const uint8_t*>(source + 1);
    const size_t bytes = static_cast<size_t>(head[1]) * 8;
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, bytes, &l)) return kv::fail(1);
    kvimage::Bgra key;
    // The colour of the first clear pixel serves as key for all of them, because the JPEG data
    // cannot hold transparency.
    const bool keyed = l.bits == 32 && kvimage::firstClearPixel(dib, bytes, &key);
    kvimage::Bytes jpeg;
    if (kvimage::encodeJpeg(dib, bytes, biGetJpegQuality(), &jpeg) != kvimage::Status::ok) return kv::fail(5);
    const int64_t coded = (static_cast<int64_t>(jpeg.size()) + 7) / 8;
    if (capacity < coded + 7) return kv::fail(1);
    uint8_t header[40];
    std::memcpy(header, dib, 40);
    // The stored depth tells the decoder whether a key follows: 32 with a key, 24 without.
    const uint16_t bits = keyed ? 32 : 24;
    std::memcpy(header + 14, &bits, 2);
    put32(header + 16, kJpegKind);
    if (keyed) {
        const uint8_t k[4] = {0, key.r, key.g, key.b};
        std::memcpy(header + 24, k, 4);
    }
    // Source and destination may be one buffer: the header is built apart.
    destination[6] = 0;
    destination[6 + coded] = 0;
    std::memcpy(destination + 7, jpeg.data(), jpeg.size());
    std::memcpy(destination + 1, header, 40);
    // The exact byte length is kept because the word count is rounded up: 1001 bytes take 126
    // words, which gives 132 in the head and 133 in *words.
    const int32_t count = static_cast<int32_t>(jpeg.size());
    std::memcpy(destination + 6, &count, 4);
    const int32_t out[2] = {110, static_cast<int32_t>(coded + 6)};
    std::memcpy(destination, out, 8);
    if (words) *words = static_cast<int32_t>(coded + 7);
    return 0;
}

KV_EXPORT int32_t biJpegToBmp2(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                               int32_t* words)
{
    return decodeCoded(source, sourceWords, kJpegKind, destination, capacity, words);
}

// Kind -4 pictures keep the depth their decoder yields; neither the widening to 32 bits nor the
// key step applies to them.
KV_EXPORT int32_t biJpegToBmp(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                              int32_t* words)
{
    return decodeCoded(source, sourceWords, kFileBytesKind, destination, capacity, words);
}

}  // extern "C"
