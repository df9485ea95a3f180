// Conversion loops. Measuring and writing share one loop (Write selects), so
// the size a conversion reports is by construction the size it writes.
#include "codepage_engine.h"

namespace kv::cp {
namespace {

constexpr char16_t kMultiByteDefault = 0x30FB;   // ・ the code pages' default
constexpr char16_t kReplacement = 0xFFFD;
constexpr uint8_t kDefaultByte = '?';

// The index i counts units, not bytes. Reading byte by byte keeps the result independent of the
// host's alignment and byte order.
inline char16_t unitAt(const uint8_t* in, size_t i)
{
    return static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8);
}

// n counts units, so the byte offset is 2 * n: U+3042 is stored as 42 30. Without Write the store
// is compiled out and out, which is null then, is not touched.
template <bool Write>
inline void putUnit(uint8_t* out, size_t& n, char16_t u)
{
    if constexpr (Write) {
        out[2 * n] = static_cast<uint8_t>(u);
        out[2 * n + 1] = static_cast<uint8_t>(u >> 8);
    }
    ++n;
}

template <bool Write>
inline void putByte(uint8_t* out, size_t& n, uint8_t b)
{
    if constexpr (Write) out[n] = b;
    ++n;
}

inline bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Every branch moves i by at least one byte and emits exactly one unit, so the loop ends and the
// output has no more units than the input has bytes.
template <bool Write>
size_t decodeMultiByte(const CodePageTables& t, const uint8_t* in, size_t bytes, uint8_t* out)
{
    size_t n = 0;
    size_t i = 0;
    while (i < bytes) {
        const uint8_t b = in[i];
        switch (t.kind[b]) {
        case ByteKind::Single:
            putUnit<Write>(out, n, t.single[b]);
            ++i;
            break;
        case ByteKind::PairLead:
            // The length test comes first so that a lead at the very end does not read past the
            // input.
            if (i + 1 < bytes && t.trail[in[i + 1]]) {
                // An unmapped pair has a 0 entry and is replaced as a whole, with both bytes
                // consumed.
                const char16_t u = t.pair[b << 8 | in[i + 1]];
                putUnit<Write>(out, n, u ? u : kMultiByteDefault);
                i += 2;
            } else {
                // Only the lead is consumed: 82 0A gives U+30FB and then the line feed, which is
                // not swallowed.
                putUnit<Write>(out, n, kMultiByteDefault);
                ++i;
            }
            break;
        case ByteKind::TripleLead:
            if (i + 2 < bytes && t.trail[in[i + 1]] && t.trail[in[i + 2]]) {
                // The lead is not part of the index because a code page has at most one triple
                // lead. The vector is empty for a page without one, but such a page has no
                // TripleLead entry to get here.
                const char16_t u = t.triple[in[i + 1] << 8 | in[i + 2]];
                putUnit<Write>(out, n, u ? u : kMultiByteDefault);
                i += 3;
            } else {
                // The second byte is examined again as a possible lead. In EUC-JP, 8F A2 20 gives
                // U+30FB for 8F, U+30FB for A2 and then the space.
                putUnit<Write>(out, n, kMultiByteDefault);
                ++i;
            }
            break;
        case ByteKind::Invalid:
            putUnit<Write>(out, n, kMultiByteDefault);
            ++i;
            break;
        }
    }
    return n;
}

template <bool Write>
size_t encodeMultiByte(const CodePageTables& t, const uint8_t* in, size_t units, uint8_t* out)
{
    size_t n = 0;
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(in, i);
        if (isHighSurrogate(u) && i + 1 < units && isLowSurrogate(unitAt(in, i + 1))) {
            // No character beyond the first plane has a mapping.
            putByte<Write>(out, n, kDefaultByte);
            // Steps over the low half, so the pair yields one '?' and not two. A lone surrogate
            // goes on to the table, where its entry is 0, and also yields one '?'.
            ++i;
            continue;
        }
        const uint32_t packed = t.encode[u];
        // U+0000 is not caught here when it has a mapping, since the byte count in the top bits
        // makes its entry nonzero.
        if (packed == 0) {
            putByte<Write>(out, n, kDefaultByte);
            continue;
        }
        const unsigned length = packed >> 24;
        // The first byte sits in the lowest bits: U+00AC is packed as 0x0200CA81 and written as 81
        // CA.
        for (unsigned k = 0; k < length; ++k) putByte<Write>(out, n, static_cast<uint8_t>(packed >> (8 * k)));
    }
    return n;
}

inline bool inRange(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

template <bool Write>
size_t decodeUtf8(const uint8_t* in, size_t bytes, uint8_t* out)
{
    size_t n = 0;
    size_t i = 0;
    while (i < bytes) {
        const uint8_t b0 = in[i];
        if (b0 < 0x80) {
            putUnit<Write>(out, n, b0);
            ++i;
            continue;
        }
        // Length and the range of the second byte, which excludes overlong
        // forms, surrogates and values past U+10FFFF.
        unsigned length;
        uint8_t lo = 0x80, hi = 0xBF;
        if (inRange(b0, 0xC2, 0xDF)) length = 2;
        else if (b0 == 0xE0) { length = 3; lo = 0xA0; }
        else if (inRange(b0, 0xE1, 0xEC) || inRange(b0, 0xEE, 0xEF)) length = 3;
        else if (b0 == 0xED) { length = 3; hi = 0x9F; }
        else if (b0 == 0xF0) { length = 4; lo = 0x90; }
        else if (inRange(b0, 0xF1, 0xF3)) length = 4;
        else if (b0 == 0xF4) { length = 4; hi = 0x8F; }
        else {
            putUnit<Write>(out, n, kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and
        // 0x07 for 4.
        uint32_t cp = b0 & (0xFF >> (length + 1));
        size_t k = 1;
        // After the loop k is the number of bytes that fitted, the lead included. Both a wrong
        // byte and the end of the input leave it below length.
        for (; k < length; ++k) {
            if (i + k >= bytes) break;
            const uint8_t b = in[i + k];
            if (k == 1 ? !inRange(b, lo, hi) : !inRange(b, 0x80, 0xBF)) break;
            cp = cp << 6 | (b & 0x3F);
        }
        if (k < length) {
            // The maximal ill-formed part is replaced once; the byte that broke
            // it starts the next character.
            putUnit<Write>(out, n, kReplacement);
            // k is at least 1, so the loop advances. E3 81 41 has k = 2 and gives one U+FFFD, then
            // 'A'; E0 80 80 fails at the second byte, and its three bytes give three U+FFFD.
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits are 0x3D and lower ten 0x200, giving
            // D83D DE00. The limit on the byte after F4 keeps the upper part within ten bits.
            cp -= 0x10000;
            putUnit<Write>(out, n, static_cast<char16_t>(0xD800 | cp >> 10));
            putUnit<Write>(out, n, static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            putUnit<Write>(out, n, static_cast<char16_t>(cp));
        }
        i += length;
    }
    return n;
}

template <bool Write>
size_t encodeUtf8(const uint8_t* in, size_t units, uint8_t* out)
{
    size_t n = 0;
    for (size_t i = 0; i < units; ++i) {
        uint32_t cp = unitAt(in, i);
        if (isHighSurrogate(static_cast<char16_t>(cp)) && i + 1 < units && isLowSurrogate(unitAt(in, i + 1))) {
            // Reverses the split made in decodeUtf8: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low half is read before i moves on to it.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unitAt(in, i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Reached by a low surrogate without a high one before it, and by a high one that is
            // last or not followed by a low one. The replacement takes three bytes.
            cp = kReplacement;
        }
        if (cp < 0x80) {
            putByte<Write>(out, n, static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            putByte<Write>(out, n, static_cast<uint8_t>(0xC0 | cp >> 6));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            putByte<Write>(out, n, static_cast<uint8_t>(0xE0 | cp >> 12));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F)));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            putByte<Write>(out, n, static_cast<uint8_t>(0xF0 | cp >> 18));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp >> 12 & 0x3F)));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F)));
            putByte<Write>(out, n, static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        }
    }
    return n;
}

}  // namespace

// The result counts units, so a caller that measures with a null out must allocate twice that many
// bytes.
size_t multiByteToUtf16(const CodePageTables& table, const uint8_t* in, size_t bytes, uint8_t* out)
{
    return out ? decodeMultiByte<true>(table, in, bytes, out) : decodeMultiByte<false>(table, in, bytes, out);
}

size_t utf16ToMultiByte(const CodePageTables& table, const uint8_t* in, size_t units, uint8_t* out)
{
    return out ? encodeMultiByte<true>(table, in, units, out) : encodeMultiByte<false>(table, in, units, out);
}

size_t utf8ToUtf16(const uint8_t* in, size_t bytes, uint8_t* out)
{
    return out ? decodeUtf8<true>(in, bytes, out) : decodeUtf8<false>(in, bytes, out);
}

// One unit yields at most three bytes, and a surrogate pair yields four.
size_t utf16ToUtf8(const uint8_t* in, size_t units, uint8_t* out)
{
    return out ? encodeUtf8<true>(in, units, out) : encodeUtf8<false>(in, units, out);
}

}  // namespace kv::cp
