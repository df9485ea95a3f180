// Guessing the encoding of a byte buffer: byte order marks first, then the
// ISO-2022-JP escapes, then three scans (UTF-8, Shift-JIS, EUC-JP) that
// each count the multibyte bytes they accept; the largest count wins.
#include "hlwaz/codepage.h"

#include <cstddef>
#include <cstdint>

namespace {

// A scan that fails clears valid but keeps the count it had reached, so a buffer cut off in the
// middle of its last character can still win on the bytes before the cut.
struct Scan {
    bool valid = true;
    size_t multibyteBytes = 0;   // accepted before the scan stopped
    bool byteOrderMark = false;
};

bool inRange(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

bool hasIso2022Escape(const uint8_t* p, size_t n)
{
    // The loop ends at the first byte above 0x7F, so an escape that comes after such a byte is not
    // found.
    for (size_t i = 0; i < n && p[i] <= 0x7F; ++i) {
        if (p[i] != 0x1B) continue;
        if (i + 2 < n) {
            const uint8_t a = p[i + 1], b = p[i + 2];
            if ((a == 0x28 && (b == 0x42 || b == 0x4A || b == 0x49)) || (a == 0x24 && (b == 0x40 || b == 0x42)))
                return true;
        }
        if (i + 3 < n && p[i + 1] == 0x24 && p[i + 2] == 0x28 && p[i + 3] == 0x44) return true;
    }
    return false;
}

Scan scanUtf8(const uint8_t* p, size_t n)
{
    Scan s;
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        if (inRange(b, 0xC0, 0xDF)) length = 2;
        else if (inRange(b, 0xE0, 0xEF)) length = 3;
        else if (inRange(b, 0xF0, 0xF7)) length = 4;
        else return s.valid = false, s;
        if (i + length > n) return s.valid = false, s;
        for (size_t k = 1; k < length; ++k)
            if (!inRange(p[i + k], 0x80, 0xBF)) return s.valid = false, s;
        // The mark also adds its three bytes to the count. EF BB BF followed by ASCII gives 3 here
        // and 2 in both other scans, so the mark alone decides for UTF-8.
        if (length == 3 && b == 0xEF && p[i + 1] == 0xBB && p[i + 2] == 0xBF) s.byteOrderMark = true;
        s.multibyteBytes += length;
        i += length;
    }
    return s;
}

Scan scanShiftJis(const uint8_t* p, size_t n)
{
    Scan s;
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        // Single-byte katakana (A1-DF) is accepted but not counted. The EUC-JP pair A4 A2 is valid
        // here too, as two of them; the count stays 0 against 2 in scanEucJp, which lets EUC-JP
        // win.
        if (b < 0x80 || inRange(b, 0xA1, 0xDF)) {
            ++i;
            continue;
        }
        const bool lead = inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC);
        if (!lead || i + 1 >= n) return s.valid = false, s;
        const uint8_t t = p[i + 1];
        if (!inRange(t, 0x40, 0x7E) && !inRange(t, 0x80, 0xFC)) return s.valid = false, s;
        s.multibyteBytes += 2;
        i += 2;
    }
    return s;
}

Scan scanEucJp(const uint8_t* p, size_t n)
{
    Scan s;
    const auto jis = [](uint8_t b) { return inRange(b, 0xA1, 0xFE); };
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (jis(b) && i + 1 < n && jis(p[i + 1])) {
            s.multibyteBytes += 2;
            i += 2;
        } else if (b == 0x8E && i + 1 < n && inRange(p[i + 1], 0xA1, 0xDF)) {
            s.multibyteBytes += 2;
            i += 2;
        } else if (b == 0x8F && i + 2 < n && jis(p[i + 1]) && jis(p[i + 2])) {
            s.multibyteBytes += 3;
            i += 3;
        } else {
            return s.valid = false, s;
        }
    }
    return s;
}

}  // namespace

KV_BEGIN_C

int32_t m_aaGetTextEncoding(const void* buffer, int32_t length)
{
    const auto* p = static_cast<const uint8_t*>(buffer);
    // A zero or negative length becomes 0: no byte is read and the result is AZ_TEXT_ASCII.
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;

    // This test has to come before the UTF-16 one, because FF FE 00 00 also begins with FF FE.
    if (n > 3 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0x00 && p[3] == 0x00) return AZ_TEXT_UTF32LE;
    if (n > 3 && p[0] == 0x00 && p[1] == 0x00 && p[2] == 0xFE && p[3] == 0xFF) return AZ_TEXT_UTF32BE;
    if (n > 1 && p[0] == 0xFF && p[1] == 0xFE) return AZ_TEXT_UTF16LE;
    if (n > 1 && p[0] == 0xFE && p[1] == 0xFF) return AZ_TEXT_UTF16BE;
    // ISO-2022-JP text is 7-bit, so it must be recognised before the check below calls it ASCII.
    if (hasIso2022Escape(p, n)) return AZ_TEXT_JIS;

    bool high = false;
    for (size_t i = 0; i < n && !high; ++i) high = p[i] > 0x7F;
    if (!high) return AZ_TEXT_ASCII;

    const Scan utf8 = scanUtf8(p, n);
    const Scan sjis = scanShiftJis(p, n);
    const Scan euc = scanEucJp(p, n);
    if (!utf8.valid && !sjis.valid && !euc.valid) return AZ_TEXT_UNKNOWN;
    // The counts decide whether or not their scans ran to the end.
    const size_t u = utf8.multibyteBytes, s = sjis.multibyteBytes, e = euc.multibyteBytes;
    // E3 81 82 counts 3 as UTF-8, 2 as Shift-JIS (82 is then a lead without a trail) and 0 as
    // EUC-JP, so UTF-8 is chosen.
    if (e > s && e > u) return AZ_TEXT_EUC;
    if (s > e && s > u) return AZ_TEXT_SJIS;
    if (u > e && u > s) return utf8.byteOrderMark ? AZ_TEXT_UTF8_BOM : AZ_TEXT_UTF8;
    // Ties end here. A lone A1 is valid Shift-JIS, but the three counts are 0 and none is the
    // largest.
    return AZ_TEXT_UNKNOWN;
}

KV_END_C
