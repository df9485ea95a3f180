// Picture elements of kinds -2 and -3.
#include "output/piccode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "hlwa4/codec.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "output/acp.h"

namespace {

// Converts picture elements between their plain form and two coded forms, held in arrays of 8-byte
// words. Word 0 carries the mark 110 and the number of words that follow, and words 1-5 a 40-byte
// bitmap header. A coded element puts its kind in the header's compression field, its byte count
// in word 6 and the coded bytes from word 7. Packing goes from plainBytes through a coder to
// putCoded, unpacking from codedOf through the decoder to putPlain. The coders work in buffers of
// their own, so the destination is written only at the end.
constexpr int32_t kPackedKind = -2, kAcpKind = -3;

// Copying through memcpy lets p sit at any byte offset, without alignment or aliasing trouble.
int32_t i32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct Coded {
    const uint8_t* header = nullptr;  // the 40 bytes of words 1-5
    const uint8_t* bytes = nullptr;   // from word 7
    int32_t length = 0;
};

// 0, 2 not a coded element of the kind, 6 its byte count exceeds its words.
int32_t codedOf(const double* source, int32_t sourceWords, int32_t kind, Coded* c)
{
    // Seven words are the least that hold the head, the header and the byte count in word 6.
    if (!source || sourceWords < 7) return 2;
    int32_t head[2];
    std::memcpy(head, source, 8);
    c->header = reinterpret_cast<const uint8_t*>(source + 1);
    if (head[0] != 110 || i32(c->header + 16) != kind) return 2;
    c->length = i32(reinterpret_cast<const uint8_t*>(source + 6));
    c->bytes = reinterpret_cast<const uint8_t*>(source + 7);
    // The sum runs in 64 bits so that no count can overflow. With 10 source words there are 3
    // words for data, so a length of 24 passes and 25 gives 6.
    if (c->length <= 0 || int64_t(c->length) > (int64_t(sourceWords) - 7) * 8) return 6;
    return 0;
}

// The plain bytes (header, table, pixels) of n bytes into destination.
int32_t putPlain(const uint8_t* dib, size_t n, const uint8_t* storedHeader, double* destination, int32_t capacity,
                 int32_t* words)
{
    // The decoded bitmap must agree with the element's own header in width, height and bit depth,
    // or the data counts as damaged. Height is compared without its sign, and widened first
    // because the lowest 32-bit value has no positive counterpart.
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, n, &l) || l.width != i32(storedHeader + 4) ||
        l.height != std::abs(int64_t{i32(storedHeader + 8)}) || l.bits != (storedHeader[14] | storedHeader[15] << 8))
        return 6;
    // Rounds up to whole words: 17 bytes take 3 words, and with the head word the element needs a
    // capacity of 4.
    const int64_t w = (int64_t(n) + 7) / 8;
    if (int64_t(capacity) < w + 1) return 5;
    // Clears the last data word before the copy, so that the up to 7 bytes after the bitmap are
    // zero. Done after the copy, it would wipe the bitmap's tail.
    destination[w] = 0;
    std::memcpy(destination + 1, dib, n);
    const int32_t head[2] = {110, static_cast<int32_t>(w)};
    std::memcpy(destination, head, 8);
    if (words) *words = static_cast<int32_t>(w + 1);
    return 0;
}

// A plain picture element: its DIB bytes (count x 8) or 0.
size_t plainBytes(const double* source, int32_t sourceWords)
{
    if (!source || sourceWords < 6) return 0;
    int32_t head[2];
    std::memcpy(head, source, 8);
    // The count must cover at least the 5 header words and stay within the source, whose word 0 it
    // does not include.
    if (head[0] != 110 || head[1] < 5 || head[1] > sourceWords - 1) return 0;
    const auto* dib = reinterpret_cast<const uint8_t*>(source + 1);
    // A coded element has -2 or -3 here, so it is refused and cannot be packed a second time.
    if (i32(dib + 16) != 0) return 0;
    return size_t(head[1]) * 8;
}

// A coded element of kind with the source's header from words 1-5.
int32_t putCoded(const double* source, int32_t kind, const uint8_t* key, const uint8_t* bytes, int32_t m,
                 double* destination, int32_t capacity, int32_t* words)
{
    // For m = 17, w is 3: the element takes 10 words and its head counts the 9 after word 0. Too
    // little capacity gives 2 here, where putPlain gives 5.
    const int64_t w = (int64_t(m) + 7) / 8;
    if (int64_t(capacity) < w + 7) return 2;
    // The header is taken into a local copy before the destination is touched, so packing an
    // element over itself still keeps its header.
    uint8_t header[40];
    std::memcpy(header, source + 1, 40);
    std::memcpy(header + 16, &kind, 4);
    if (key) std::memcpy(header + 24, key, 4);
    // Zeroes the half of word 6 that the 4-byte count leaves free, and the padding in the last
    // data word. Both must come before the copies that follow.
    destination[6] = 0;
    destination[6 + w] = 0;
    std::memmove(destination + 7, bytes, size_t(m));
    std::memcpy(destination + 1, header, 40);
    std::memcpy(destination + 6, &m, 4);
    const int32_t head[2] = {110, static_cast<int32_t>(w + 6)};
    std::memcpy(destination, head, 8);
    if (words) *words = static_cast<int32_t>(w + 7);
    return 0;
}

}  // namespace

extern "C" {

int32_t biUnpackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                        int32_t* words)
{
    Coded c;
    if (const int32_t s = codedOf(source, sourceWords, kPackedKind, &c); s != 0) return kv::fail(s);
    if (!destination || capacity < 2) return kv::fail(5);
    const int64_t room = int64_t(capacity) * 8;
    const int32_t bits = c.header[14] | c.header[15] << 8;
    uint8_t xpels[4];
    // These four header bytes can carry a colour key, written by biPackPicture as 0, red, green,
    // blue.
    std::memcpy(xpels, c.header + 24, 4);
    std::vector<uint8_t> plain;
    int32_t n = 0;
    // A coder that could not shrink the picture stored it unchanged: a whole
    // information block of 40 bytes, uncompressed.
    const bool stored = c.length >= 40 && i32(c.bytes) == 40 && i32(c.bytes + 16) == 0;
    if (stored) {
        if (int64_t(c.length) > room) return kv::fail(5);
        plain.assign(c.bytes, c.bytes + c.length);
        n = c.length;
    } else {
        // The stream starts with its expanded size as a 4-byte integer, so anything shorter cannot
        // be read.
        if (c.length < 4) return kv::fail(6);
        // The stream's claim is checked before any memory is taken for it.
        if (int64_t(i32(c.bytes)) > room) return kv::fail(5);
        try {
            // A negative size becomes 0, and the empty buffer is then refused with 6 instead of
            // turning into a huge unsigned request.
            plain.resize(size_t(std::max(i32(c.bytes), 0)));
        } catch (const std::bad_alloc&) {
            return kv::fail(3);
        }
        if (plain.empty() ||
            m_cpxexpand(2, c.bytes, c.length, plain.data(), static_cast<int32_t>(plain.size()), &n) != 0)
            return kv::fail(6);
    }
    // Bgra takes blue first, so the key bytes are passed in reverse order. This has to run on the
    // expanded pixels before putPlain copies them out.
    if (bits == 32 && xpels[0] == 0 &&
        !kvimage::keyAlpha(plain.data(), size_t(n), kvimage::Bgra{xpels[3], xpels[2], xpels[1], 0}, 5))
        return kv::fail(1);
    return kv::fail(putPlain(plain.data(), size_t(n), c.header, destination, capacity, words));
}

int32_t biUnpackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                           int32_t* words)
{
    Coded c;
    if (const int32_t s = codedOf(source, sourceWords, kAcpKind, &c); s != 0) return kv::fail(s);
    // The buffer size is handed to the decoder as a 32-bit integer, so a capacity of 268435455
    // words is the largest accepted; one more would make 2147483648 bytes.
    if (!destination || capacity < 2 || int64_t(capacity) * 8 > INT32_MAX) return kv::fail(5);
    std::vector<uint8_t> plain;
    try {
        // No expanded size is read from the stream beforehand, so the buffer is as large as the
        // whole destination. putPlain still checks for the extra head word.
        plain.resize(size_t(capacity) * 8);
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    int32_t t = 0;
    // azerr is shared state. It is put back after the call so that the caller's value survives
    // whatever the decoder does to it.
    const int32_t saved = azerr;
    const int32_t s = brUnpackAcp(c.bytes, c.length, plain.data(), static_cast<int32_t>(plain.size()), &t);
    azerr = saved;
    if (s == 1) return kv::fail(4);
    if (s != 0) return kv::fail(6);
    return kv::fail(putPlain(plain.data(), size_t(t), c.header, destination, capacity, words));
}

int32_t biPackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity, int32_t* words)
{
    const size_t bytes = plainBytes(source, sourceWords);
    if (bytes == 0 || !destination || bytes > size_t(INT32_MAX)) return kv::fail(2);
    const auto* dib = reinterpret_cast<const uint8_t*>(source + 1);
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, bytes, &l)) return kv::fail(2);
    kvimage::Bgra key;
    // Only a 32-bit picture can have a clear pixel to take the key from. Without one, putCoded
    // gets a null key and leaves the source's header bytes as they are.
    const bool keyed = l.bits == 32 && kvimage::firstClearPixel(dib, bytes, &key);
    const uint8_t k[4] = {0, key.r, key.g, key.b};
    std::vector<uint8_t> coded;
    try {
        coded.resize(bytes);
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    // The coder takes its inputs by address, hence the named variables. The length includes any
    // padding in the last word, because plainBytes counts whole words.
    const int32_t method = 2, direction = 0, length = static_cast<int32_t>(bytes);
    int32_t m = 0;
    m_cpxcprs_(&method, &direction, &length, dib, coded.data(), &m);
    if (m <= 0) return kv::fail(3);
    return kv::fail(putCoded(source, kPackedKind, keyed ? k : nullptr, coded.data(), m, destination, capacity, words));
}

int32_t biPackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                         int32_t* words)
{
    const size_t bytes = plainBytes(source, sourceWords);
    if (bytes == 0 || !destination || capacity < 2 || bytes > size_t(INT32_MAX)) return kv::fail(2);
    std::vector<uint8_t> packed;
    try {
        // One word is kept back for the head, which suits a plain result. A coded one needs six
        // more: a capacity of 20 gives a 152-byte buffer, yet putCoded accepts at most 13 data
        // words, or 104 bytes.
        packed.resize(size_t(capacity) * 8 - 8);
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    const auto* dib = reinterpret_cast<const uint8_t*>(source + 1);
    int32_t m = 0;
    const int32_t saved = azerr;
    const int32_t s = brPackAcp(dib, static_cast<int32_t>(bytes), packed.data(),
                                static_cast<int32_t>(std::min<size_t>(packed.size(), INT32_MAX)), &m);
    azerr = saved;
    if (s == 0) return kv::fail(putCoded(source, kAcpKind, nullptr, packed.data(), m, destination, capacity, words));
    // Status -1 is not an error: the buffer then holds m plain bytes, written below as an ordinary
    // element without the byte count word.
    if (s != -1) return kv::fail(s == 1 ? 2 : 4);
    // Declined: the picture stays plain.
    const int64_t w = (int64_t(m) + 7) / 8;
    if (int64_t(capacity) < w + 1) return kv::fail(2);
    destination[w] = 0;
    std::memmove(destination + 1, packed.data(), size_t(m));
    const int32_t head[2] = {110, static_cast<int32_t>(w)};
    std::memcpy(destination, head, 8);
    if (words) *words = static_cast<int32_t>(w + 1);
    return 0;
}

}  // extern "C"
